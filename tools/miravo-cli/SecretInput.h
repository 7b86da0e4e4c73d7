#pragma once

#include <QString>

// Reads one line from standard input without echoing it when standard input
// is a terminal (the prompt goes to standard error). From a pipe or a file
// it reads the next line as it is. False at the end of the input.
bool readSecretLine(const QString& prompt, QString* line);

// Whether standard input is a terminal, where a person types, rather than a
// pipe or a file of a script.
bool inputIsTerminal();
