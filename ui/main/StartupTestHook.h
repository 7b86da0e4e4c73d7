#pragma once

class TFormMain;
class TFormSplash;

// Lets the end-to-end test run the real program without a user. It acts only
// when its environment variables are set, and does nothing otherwise:
//
//   MIRAVO_TEST_AUTOANSWER=enter   the start-up screen takes Enter by itself
//   MIRAVO_TEST_AUTOANSWER=<n>     ... or clicks the language button n;
//                                  either way every message box is answered
//                                  with its default button and noted for the
//                                  report instead of waiting for a user.
//   MIRAVO_TEST_REPORT=<file>      once the start-up is over, the main window
//                                  writes a short report to <file> (status
//                                  bar panels, hidden entries, message boxes,
//                                  identification, the store's raw cells)
//                                  and closes, which ends the program.
namespace StartupTestHook {

// Called just before the start-up screen runs modally.
void answerStartupScreen(TFormSplash& splash);
// Called when the start-up is over (the wait window has gone).
void startupFinished(TFormMain& mainWindow);

} // namespace StartupTestHook
