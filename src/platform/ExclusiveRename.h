#pragma once

#include <QString>

namespace Platform {

enum class RenameResult { Done, TargetExists, Failed };

// Renames a file or folder only when nothing stands at the target yet; an
// existing target (even an empty folder) is never replaced.
RenameResult renameNoReplace(const QString& from, const QString& to);

}
