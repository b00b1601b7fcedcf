#pragma once
// The report is the product and the console secondary: a console reader that goes away
// (SIGPIPE) must not end the run, and a file-size limit (SIGXFSZ) must fail the write
// like a full disk instead of killing the program. Both signals are ignored, so the
// writes fail with an error that the program handles.

namespace gep {

void IgnoreOutputSignals();

}  // namespace gep
