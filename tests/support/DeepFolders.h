#pragma once

#include <QString>

namespace orlamo::test
{

// Makes a chain of `depth` folders named "dd" below root, one inside the other, through open
// folders as libarchive's disk writer does, so that the whole path can grow far past the system's
// limit; with filesEvery > 0, a file "file.mp4" every that many levels.
bool makeDeepFolders(const QString& root, int depth, int filesEvery = 0);

} // namespace orlamo::test
