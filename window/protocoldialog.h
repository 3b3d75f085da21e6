// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>

class QPlainTextEdit;

// "Ziehungsprotokoll": the record of the clicks since the generator was last started, as the
// text a file of it holds, with "Speichern…" (a file dialog, then the program's atomic save) and
// "Drucken…" (the printing plugin's preview). The text is the record as it was when the dialog
// opened, written at that time.
class ProtocolDialog : public QDialog
{
    Q_OBJECT

public:
    ProtocolDialog(const QString &text, QWidget *parent);

    QString text() const { return record; }

    // "Speichern…": asks for a file, proposing "Ziehungsprotokoll.txt", and saves the record
    // there in UTF-8. Returns whether it was saved.
    bool save();
    // "Drucken…".
    void print();

private:
    QString record;
    QPlainTextEdit *view;
};
