// Runs the steps the test serves: each opens the native host, posts its requests, collects
// the expected number of replies (or the reason the port closed) and reports back.
const base = 'http://127.0.0.1:@PORT@';

function runStep(step) {
  return new Promise((resolve) => {
    const replies = [];
    let done = false;
    const port = chrome.runtime.connectNative('com.velquor.morvel');
    const finish = (error) => {
      if (done) return;
      done = true;
      try { port.disconnect(); } catch (e) {}
      resolve({replies, error});
    };
    port.onMessage.addListener((message) => {
      replies.push(message);
      if (replies.length >= step.expect) finish(null);
    });
    port.onDisconnect.addListener(() => {
      finish(chrome.runtime.lastError ? chrome.runtime.lastError.message : 'disconnected');
    });
    for (const request of step.requests) port.postMessage(request);
    setTimeout(() => finish('timeout'), step.timeoutMs);
  });
}

async function run() {
  const results = [];
  for (let i = 0; ; ++i) {
    const step = await (await fetch(`${base}/step/${i}`)).json();
    if (step === null) break;
    results.push(await runStep(step));
  }
  await fetch(`${base}/result`, {method: 'POST', body: JSON.stringify(results)});
}

run();
