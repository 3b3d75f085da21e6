// SPDX-License-Identifier: GPL-3.0-or-later
#include "printpreview.h"

#include "eventtrap.h"

#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

namespace {

// A one-shot answer set by tests; the next question about many pages takes it and clears it.
std::optional<QMessageBox::StandardButton> nextAnswer;

bool confirmPages(int pages, QWidget *parent)
{
    // Up to 100 pages go straight to the preview, and a stored answer is then kept for a later
    // question.
    if (pages <= PrintPreview::pagesWithoutQuestion)
        return true;
    if (nextAnswer)
        return std::exchange(nextAnswer, std::nullopt) == QMessageBox::Yes;
    // German digit grouping, so 1234 pages read "1.234".
    const QString count = QLocale(QLocale::German, QLocale::Germany).toString(pages);
    // No is the default button, so pressing Enter does not start a long printout.
    return QMessageBox::question(parent, QStringLiteral("Drucken"),
               QStringLiteral("Der Ausdruck umfasst %1 Seiten. Trotzdem drucken?").arg(count),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

void PrintPreview::setNextAnswer(QMessageBox::StandardButton answer)
{
    if (answer == QMessageBox::NoButton)
        nextAnswer.reset();
    else
        nextAnswer = answer;
}

void PrintPreview::show(const Document &document, const QString &title, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // The count uses the printer as set up here, before the dialog opens; when the user declines,
    // no dialog is built.
    if (!confirmPages(document.pageCount(printer), parent))
        return;
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("druckvorschau"));
    dialog.setWindowTitle(QStringLiteral("Druckvorschau – ") + title);
    // The dialog asks for the pages once for the preview and again for printing; an error in
    // either must not unwind into Qt's frames.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&document, &dialog](QPrinter *target) {
            EventTrap::run(&dialog, [&document, target] { document.paint(*target); });
        });
    dialog.exec();
}
