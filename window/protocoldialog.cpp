// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocoldialog.h"

#include "eventtrap.h"
#include "listsaver.h"
#include "listtools.h"
#include "savedialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProtocolDialog::ProtocolDialog(const QString &text, QWidget *parent)
    : QDialog(parent)
    , record(text)
    , view(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Ziehungsprotokoll"));
    view->setReadOnly(true);
    // The view shows a copy of the record; save and print use the member itself, so both always
    // use the text the dialog was opened with.
    view->setPlainText(record);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setAccessibleName(QStringLiteral("Ziehungsprotokoll"));
    // Without wrapping, each line of the record stays one line on screen, and long lines scroll
    // sideways.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton
        = buttons->addButton(QStringLiteral("Speichern…"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("save"));
    QPushButton *printButton
        = buttons->addButton(QStringLiteral("Drucken…"), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("print"));
    QPushButton *closeButton
        = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    // With Close as the default button, Enter closes the dialog instead of saving or printing.
    closeButton->setDefault(true);
    // Both actions run inside EventTrap::run, like the window's other handlers; the bool that save
    // returns is dropped here.
    connect(saveButton, &QPushButton::clicked, this,
        [this] { EventTrap::run(this, [this] { save(); }); });
    connect(printButton, &QPushButton::clicked, this,
        [this] { EventTrap::run(this, [this] { print(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    resize(640, 480);
}

bool ProtocolDialog::save()
{
    const SaveDialog::FileType types[] = {
        { QStringLiteral("Textdatei (*.txt)"), QStringLiteral("txt") },
    };
    // Only the chosen path of the answer is used; an empty path counts as the dialog being
    // cancelled.
    const QString path = SaveDialog::ask(this, QStringLiteral("Ziehungsprotokoll speichern"),
        QStringLiteral("Ziehungsprotokoll"), types)
                             .path;
    // Because of the short-circuit, a cancelled dialog writes nothing and returns false.
    return !path.isEmpty() && ListSaver::saveBytes(this, record.toUtf8(), path);
}

void ProtocolDialog::print()
{
    ListTools::printing().printText(QStringLiteral("Ziehungsprotokoll"), record, this);
}
