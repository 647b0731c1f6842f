#pragma once

namespace morvel {

// Under LeakSanitizer, looks for leaks now instead of at exit; nothing in other builds. For programs
// that draw, play and lay out text, called once their tests are done and before the application goes:
// what the system libraries loaded for that (the OpenGL driver, GStreamer with PulseAudio,
// fontconfig) keep for the whole process is still reachable now, while at exit some of those
// libraries are unloaded already and a leak of theirs could not be told from one of ours.
void checkLeaksNow();

}
