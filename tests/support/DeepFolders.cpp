/*
 * Builds the chain by stepping down through folder descriptors: each level is made and opened
 * relative to its parent, which is then closed, so no call is given a long path.
 */
#include "support/DeepFolders.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlamo::test
{

bool makeDeepFolders(const QString& root, int depth, int filesEvery)
{
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; folder >= 0 && level < depth; ++level) {
        // With filesEvery 3, levels 0, 3 and 6 get a file, beside the next "dd".
        if (filesEvery > 0 && level % filesEvery == 0) {
            const int file = ::openat(folder, "file.mp4", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file < 0) {
                break;
            }
            ::close(file);
        }
        if (::mkdirat(folder, "dd", 0755) != 0) {
            break;
        }
        const int child = ::openat(folder, "dd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = child;
        if (level + 1 == depth && folder >= 0) {
            ::close(folder);
            return true;
        }
    }
    if (folder >= 0) {
        ::close(folder);
    }
    // For a depth above zero, only a failed step leads here.
    return depth == 0;
}

} // namespace orlamo::test
