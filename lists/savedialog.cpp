// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedialog.h"

#include "documentsfolder.h"
#include "eventtrap.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace {

SaveDialog::Chooser chooser;

// Qt's file dialog keeps its history and last folder in the user's settings; the program keeps
// no settings, so Qt's user settings point, for the whole process, where no file can be created.
void keepNoSettings()
{
    static const bool pointedAway = [] {
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(pointedAway);
}

// The dialog's path: the test's chooser, or the real modal loop.
QString choose(QFileDialog &dialog)
{
    if (chooser)
        return chooser(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return {};
}

} // namespace

SaveDialog::Choice SaveDialog::ask(
    QWidget *parent, const QString &title, const QString &name, std::span<const FileType> types)
{
    keepNoSettings();
    QFileDialog dialog(parent, title, DocumentsFolder::path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Appended one by one: QList's list constructor writes into an allocation it does not check.
    QStringList filters;
    for (const FileType &type : types)
        filters << type.filter;
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(types.front().suffix);
    const auto typeOf = [types](const QString &filter) {
        const auto found = std::find_if(types.begin(), types.end(),
            [&filter](const FileType &type) { return type.filter == filter; });
        return found == types.end() ? 0 : int(found - types.begin());
    };
    // A name typed without an extension takes the one of the chosen file type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, types, typeOf](const QString &filter) {
            EventTrap::run(&dialog,
                [&] { dialog.setDefaultSuffix(types[std::size_t(typeOf(filter))].suffix); });
        });
    dialog.selectFile(name + QLatin1Char('.') + types.front().suffix);

    Choice choice;
    choice.path = choose(dialog);
    choice.type = typeOf(dialog.selectedNameFilter());
    return choice;
}

QString SaveDialog::askOpen(QWidget *parent, const QString &title, const QStringList &filters)
{
    keepNoSettings();
    QFileDialog dialog(parent, title, DocumentsFolder::path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return choose(dialog);
}

void SaveDialog::setChooserForTesting(Chooser next)
{
    chooser = std::move(next);
}
