// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

const QLatin1String variable("XDG_DOCUMENTS_DIR");

bool isNameChar(QChar c, bool first)
{
    return c == u'_' || (c.isLetter() && c.unicode() < 128)
        || (!first && c.isDigit() && c.unicode() < 128);
}

// Expands a variable at text[k] (just past its '$'), as the shell does for $NAME and ${NAME}.
// Returns false for a form this reader does not expand ("${A:-b}" and the like).
bool expandVariable(const QString &text, qsizetype &k, QString &out)
{
    const bool braced = k < text.size() && text[k] == u'{';
    qsizetype start = braced ? k + 1 : k;
    qsizetype end = start;
    while (end < text.size() && isNameChar(text[end], end == start))
        ++end;
    if (end == start) {
        if (braced)
            return false;
        out += u'$';
        return true;
    }
    if (braced) {
        if (end >= text.size() || text[end] != u'}')
            return false;
        k = end + 1;
    } else {
        k = end;
    }
    out += qEnvironmentVariable(text.mid(start, end - start).toLocal8Bit().constData());
    return true;
}

// The value of an assignment's right-hand side, read as one shell word: double quotes expand
// variables and take \\ \" \$ \` as escapes, single quotes take everything as it is, and outside
// quotes a backslash escapes the next character. None for what this reader cannot read.
std::optional<QString> shellWord(const QString &text)
{
    QString out;
    qsizetype k = 0;
    while (k < text.size()) {
        const QChar c = text[k];
        if (c == u'"') {
            ++k;
            for (;;) {
                if (k >= text.size())
                    return std::nullopt;
                const QChar d = text[k];
                if (d == u'"') {
                    ++k;
                    break;
                }
                if (d == u'\\' && k + 1 < text.size()
                    && QStringView(u"\\\"$`").contains(text[k + 1])) {
                    out += text[k + 1];
                    k += 2;
                } else if (d == u'$') {
                    ++k;
                    if (!expandVariable(text, k, out))
                        return std::nullopt;
                } else if (d == u'`') {
                    return std::nullopt;
                } else {
                    out += d;
                    ++k;
                }
            }
        } else if (c == u'\'') {
            const qsizetype close = text.indexOf(u'\'', k + 1);
            if (close < 0)
                return std::nullopt;
            out += text.mid(k + 1, close - k - 1);
            k = close + 1;
        } else if (c == u'~' && k == 0 && (text.size() == 1 || text[1] == u'/')) {
            // The shell expands a tilde at the start of an assignment's value.
            out += QDir::homePath();
            ++k;
        } else if (c == u'\\') {
            if (k + 1 < text.size())
                out += text[k + 1];
            k += 2;
        } else if (c == u'$') {
            ++k;
            if (!expandVariable(text, k, out))
                return std::nullopt;
        } else if (c.isSpace() || c == u';' || c == u'#') {
            break;
        } else if (c == u'`' || c == u'|' || c == u'&' || c == u'<' || c == u'>' || c == u'(') {
            return std::nullopt;
        } else {
            out += c;
            ++k;
        }
    }
    return out;
}

QString userDirsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/user-dirs.dirs");
}

} // namespace

QString DocumentsFolder::named()
{
    QString value = qEnvironmentVariable(variable.data());
    QFile file(userDirsFile());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (!line.startsWith(variable) || line.size() == variable.size()
                || line[variable.size()] != u'=')
                continue;
            if (const auto word = shellWord(line.mid(variable.size() + 1)))
                value = *word;
        }
    }
    if (!QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

QString DocumentsFolder::path()
{
    const QString documents = named();
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}
