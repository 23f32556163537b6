#include "droppedpaths.h"

#include "filename.h"

#include <sys/stat.h>

namespace quarrow {

bool AddDroppedPaths(const QStringList &paths, const MaskList &masks, QStringList &out,
                     const WalkControl &control)
{
    for (const QString &path : paths) {
        if (control.cancel && control.cancel->load())
            return false;
        struct stat st;
        if (::stat(EncodeFileName(path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!ScanFolderTree(path, masks, out, control))
                return false;
        } else if (masks.matches(path)) {
            out.append(path);
        }
    }
    return true;
}

} // namespace quarrow
