// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefailure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The error that the place itself gives for writing there: a folder in the file's stead, a
// folder that is gone, a file system mounted read-only, no permission.
int probe(const QString &path)
{
    // The encoded bytes are what the POSIX calls below take as a path.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat status {};
    // A failing stat is fine here, since the file may not exist yet. Only a folder standing in the
    // file's place counts.
    if (stat(file.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    // A folder that is gone gives ENOENT here, which describe() words as "Den Ordner gibt es nicht
    // (mehr)."
    if (stat(folder.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    struct statvfs volume {};
    // Where statvfs fails, its two checks are skipped rather than reported.
    if (statvfs(folder.constData(), &volume) == 0) {
        if (volume.f_flag & ST_RDONLY)
            return EROFS;
        // f_bavail counts the blocks that unprivileged users may still take.
        if (volume.f_bavail == 0)
            return ENOSPC;
    }
    // Creating a file in a folder needs both write and search permission on that folder.
    if (access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    // A file that does not exist yet passes. An existing one must itself be writable.
    if (access(file.constData(), F_OK) == 0 && access(file.constData(), W_OK) != 0)
        return errno;
    return 0;
}

} // namespace

QString SaveFailure::describe(int error)
{
    // Numbers that are not listed, 0 among them, give an empty string, which reason() takes as "no
    // words".
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Die Berechtigung fehlt, hier zu schreiben.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Den Ordner gibt es nicht (mehr).");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case EFBIG:
        return QStringLiteral("Die Datei wird zu groß für das Dateisystem.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    default:
        return {};
    }
}

QString SaveFailure::reason(const QString &path, int error)
{
    // The failing call's own error wins, and the place is asked only where that error has no
    // words. A write that reports 0 falls through to probe().
    if (const QString words = describe(error); !words.isEmpty())
        return words;
    if (const QString words = describe(probe(path)); !words.isEmpty())
        return words;
    // For example, EXDEV has no words; if the probe finds nothing, the text becomes "Das System
    // meldet den Fehler EXDEV."
    if (error != 0)
        // The error's name (such as EXDEV) is the same in every language.
        return QStringLiteral("Das System meldet den Fehler %1.")
            .arg(QString::fromLatin1(strerrorname_np(error)));
    // Reached when the call gave 0 and the probe found nothing wrong with the place.
    return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden.");
}
