/*
 * Reads a line from standard input with the terminal's echo switched off while it is read. EchoOff
 * is a scope guard: its constructor saves the terminal mode and clears echo, and its destructor
 * restores the saved mode and writes the newline that the hidden Enter did not show. When standard
 * input is not a terminal, the guard does nothing.
 */
#include "SecretInput.h"

#include <QtGlobal>

#include <cstdio>
#include <iostream>
#include <string>

// Switching the terminal's echo off has no portable form: the console mode
// on Windows, termios elsewhere. Nothing else here depends on the platform.
#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

class EchoOff
{
public:
    EchoOff()
    {
        m_terminal = inputIsTerminal();
#if defined(Q_OS_WIN)
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        if (m_terminal && GetConsoleMode(m_handle, &m_saved))
            SetConsoleMode(m_handle, m_saved & ~DWORD(ENABLE_ECHO_INPUT));
#else
        if (m_terminal && tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH discards input not yet read, so nothing typed before the prompt ends up in
            // the secret.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
#endif
    }
    ~EchoOff()
    {
        if (!m_terminal)
            return;
#if defined(Q_OS_WIN)
        SetConsoleMode(m_handle, m_saved);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
        // The Enter that ended the line was not echoed either.
        std::fputs("\n", stderr);
    }
    bool terminal() const
    {
        return m_terminal;
    }

private:
    bool m_terminal = false;
#if defined(Q_OS_WIN)
    HANDLE m_handle = nullptr;
    DWORD m_saved = 0;
#else
    termios m_saved{};
#endif
};

} // namespace

bool inputIsTerminal()
{
#if defined(Q_OS_WIN)
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

bool readSecretLine(const QString& prompt, QString* line)
{
    EchoOff echoOff;
    // From a pipe or a file no prompt is written, so a script's standard error gets no prompt
    // text.
    if (echoOff.terminal()) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
    }
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    // A CR left by a CR LF line end is dropped, so the line holds only what was typed.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    *line = QString::fromStdString(text);
    return true;
}
