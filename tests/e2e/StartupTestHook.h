#pragma once

namespace Startup {
struct Options;
}

// Lets the end-to-end tests run the program without a user. Linked only into
// the program's test build (miravo-under-test), never into the installed
// program. It acts only when its environment variables are set:
//
//   MIRAVO_TEST_AUTOANSWER=enter   the start-up screen takes Enter by itself
//   MIRAVO_TEST_AUTOANSWER=<n>     ... or clicks the language button n;
//                                  either way every message box is answered
//                                  with its default button and noted for the
//                                  report instead of waiting for a user.
//   MIRAVO_TEST_REPORT=<file>      once the start-up is over, a short report
//                                  goes to <file>: how the start-up ended,
//                                  the status bar panels, hidden entries,
//                                  message boxes, identification and the
//                                  shown values. A main window that opened
//                                  then closes, which ends the program.
namespace StartupTestHook {

// The test build's customisation of the program's options.
void install(Startup::Options& options);

} // namespace StartupTestHook
