#pragma once

// The windows that a lower window opens beside itself (the live view on F12
// in an editor, the chart from the file window) are out of its reach: the
// main window's side hands it an opener. Setting them again changes
// nothing.
namespace WindowOpeners {

void install();

} // namespace WindowOpeners
