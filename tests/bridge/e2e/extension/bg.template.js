// Runs the steps the test serves and reports back. A step opens the native host and posts its
// requests: all at once on one port, collecting the expected number of replies (or the reason
// the port closed); with "sequential", one at a time on one port; with "oneShot", each as a
// message of its own (a host per message). The last two time each round trip.
const base = 'http://127.0.0.1:@PORT@';
const host = 'com.velquor.morvel';

function runStep(step) {
  return new Promise((resolve) => {
    const replies = [];
    let done = false;
    const port = chrome.runtime.connectNative(host);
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

async function runSequential(step) {
  const replies = [], times = [];
  const port = chrome.runtime.connectNative(host);
  let waiting = null;
  port.onMessage.addListener((message) => { if (waiting) waiting(message); });
  port.onDisconnect.addListener(() => {
    if (waiting) waiting({lastError: chrome.runtime.lastError ? chrome.runtime.lastError.message : 'disconnected'});
  });
  for (const request of step.requests) {
    const start = performance.now();
    const reply = await new Promise((resolve) => {
      waiting = resolve;
      port.postMessage(request);
    });
    times.push(performance.now() - start);
    replies.push(reply);
  }
  try { port.disconnect(); } catch (e) {}
  return {replies, error: null, times};
}

async function runOneShot(step) {
  const replies = [], times = [];
  for (const request of step.requests) {
    const start = performance.now();
    const reply = await new Promise((resolve) => {
      chrome.runtime.sendNativeMessage(host, request, (message) => {
        resolve(chrome.runtime.lastError ? {lastError: chrome.runtime.lastError.message} : message);
      });
    });
    times.push(performance.now() - start);
    replies.push(reply);
  }
  return {replies, error: null, times};
}

async function run() {
  const results = [];
  for (let i = 0; ; ++i) {
    const step = await (await fetch(`${base}/step/${i}`)).json();
    if (step === null) break;
    results.push(await (step.oneShot ? runOneShot(step) : step.sequential ? runSequential(step) : runStep(step)));
  }
  await fetch(`${base}/result`, {method: 'POST', body: JSON.stringify(results)});
}

run();
