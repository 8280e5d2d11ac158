#pragma once

#include <QString>

namespace orlamo::util
{

// Folders made from outside input (extracted bundles) can hold paths longer than the system lets a
// whole path be; these helpers work relative to open folders, so that such paths are no obstacle.
class DirectoryTree
{
public:
    // Removes the folder and everything in it without following symbolic links. True when nothing
    // is left at the path, including when there was nothing to begin with.
    static bool remove(const QString& path);
};

} // namespace orlamo::util
