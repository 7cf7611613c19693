#pragma once

namespace framework {

// Opens each of standard input, output and error that the process was started without on
// the null device. Call it first thing in main: a closed standard descriptor would
// otherwise be taken by the next file or connection the process opens, and the lines
// meant for standard output or error would be written into that.
void open_missing_standard_streams() noexcept;

}  // namespace framework
