// Bytes that many end-to-end expectations share.
#pragma once

#include <string>

namespace tavu::test {

inline const std::string kUsageText =
    "TAVU Version 1.00 renumbers and merges .cnf files\r\n"
    "usage : TAVU [option(s)] filename(s)\r\n"
    "option /Sn n= first object number\r\n"
    "       /O  Only object number\r\n"
    "       /N  Not change\r\n"
    "       /L  Long files: no line limit\r\n"
    "       /D  Gather the named files into this folder\r\n";

// One progress bar: 79 marks and the line end.
inline const std::string kBar = std::string(79, 'o') + "\r\n";

}  // namespace tavu::test
