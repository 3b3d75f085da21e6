// SPDX-License-Identifier: GPL-3.0-or-later
#include "errordialog.h"
#include "eventtrap.h"
#include "raisingform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// Every expected dialog text ends with this tail after a blank line. The message comes first, with
// a full stop added where it lacks one, so an empty message leaves the tail alone, leading line
// breaks included.
const QString tail = QStringLiteral(
    "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.");

} // namespace

class TestErrorTrap : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and sets an empty responder, so a responder set by one test
    // never answers the dialogs of the next.
    void cleanup() { ErrorDialog::setResponderForTesting({}); }
    void dialog_data();
    void dialog();
    void buttonsKeepTheirWordsUnderGermanTranslation();
    void okReturnsToWorkingWindow();
    void errorWithoutOriginBelongsToMainWindow();
    void cancelEndsProcessWithStatusZero();
};

// Each row gives a message and the whole text the dialog must show. For example, "Already ended."
// keeps its single full stop and gets no second one, while "\"7a\" is an invalid integer" gains
// one.
void TestErrorTrap::dialog_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("full stop added") << QStringLiteral("\"7a\" is an invalid integer")
                                     << QStringLiteral("\"7a\" is an invalid integer.") + tail;
    QTest::newRow("full stop kept")
        << QStringLiteral("Already ended.") << QStringLiteral("Already ended.") + tail;
    QTest::newRow("empty message") << QString() << tail;
    QTest::newRow("umlaut") << QStringLiteral("\"ä\" is an invalid integer")
                            << QStringLiteral("\"ä\" is an invalid integer.") + tail;
}

// Checks the dialog as created, without showing it: the title is the test program's name, the icon
// is critical, OK is the default button for Enter and Cancel is the escape button.
void TestErrorTrap::dialog()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    const auto box = ErrorDialog::create(message);
    QCOMPARE(box->windowTitle(), QStringLiteral("tst_errortrap"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
}

// The dialog is created while Qt's German catalogue is installed, and its buttons must still read
// "OK" and "Cancel". The translator is removed before the checks, so later tests and the
// comparisons run untranslated.
void TestErrorTrap::buttonsKeepTheirWordsUnderGermanTranslation()
{
    QTranslator german;
    // load() fails when the catalogue is absent, and the test is then skipped rather than failed.
    if (!german.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QSKIP("Qt's German translation (qt6-translations-l10n) is not installed");
    QCoreApplication::installTranslator(&german);
    const auto box = ErrorDialog::create(QStringLiteral("x"));
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

void TestErrorTrap::okReturnsToWorkingWindow()
{
    QStringList shown;
    // Set before the form exists, so a dialog raised while the form is shown and exposed is
    // answered at once and still lands in shown, which the later count of one would catch.
    ErrorDialog::setResponderForTesting([&](QMessageBox &box) {
        shown << box.text();
        return QMessageBox::Ok;
    });
    RaisingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QWidget *over = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Replaces the first responder. This one also records the parent and modality the dialog was
    // given, for the checks after the click.
    ErrorDialog::setResponderForTesting([&](QMessageBox &box) {
        shown << box.text();
        over = box.parentWidget();
        modality = box.windowModality();
        return QMessageBox::Ok;
    });
    // Another window is the active one, as when a screen reader or another program clicks.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    QCOMPARE(QApplication::activeWindow(), &other);
    // Pressed the way a screen reader presses it, which leaves the active window as it is.
    form.button->click();
    QCOMPARE(shown, QStringList { QStringLiteral("\"abc\" is an invalid integer.") + tail });
    // The dialog belongs to the window the click came from, not to the active one, and it still
    // blocks the whole program.
    QCOMPARE(over, &form);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(form.lastSender, form.button);

    // The window still takes input and dispatches the next click to its handler.
    QTest::keyClicks(form.field, QStringLiteral("!"));
    // The field held "unchanged" and now ends with the typed "!", so keys still reach the form
    // after the error.
    QCOMPARE(form.field->text(), QStringLiteral("unchanged!"));
    // The next message already ends in a full stop, so the tail follows it directly with no second
    // stop.
    form.message = "second.";
    QTest::mouseClick(form.button, Qt::LeftButton);
    // Two clicks in all: the programmatic one above and this mouse click, each raising its own
    // dialog.
    QCOMPARE(form.clicks, 2);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last(), QStringLiteral("second.") + tail);
}

void TestErrorTrap::errorWithoutOriginBelongsToMainWindow()
{
    QWidget main;
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // The main window is cleared right after the run and before the comparison, so a failing
    // comparison does not leave it set for the next test.
    ErrorDialog::setMainWindow(&main);
    // Starts at the active window, so the comparison fails if the dialog were placed over it or
    // given no new parent.
    QWidget *over = &other;
    ErrorDialog::setResponderForTesting([&](QMessageBox &box) {
        over = box.parentWidget();
        return QMessageBox::Ok;
    });
    // There is no origin widget, and the function throws. The test goes on past this call, so run
    // catches the exception and reports it through a dialog, which the responder answers with OK.
    EventTrap::run(nullptr, [] { throw std::runtime_error("from a timer"); });
    ErrorDialog::setMainWindow(nullptr);
    QCOMPARE(over, &main);
}

// Cancel ends the program, so it is checked in a separate helper process. The helper writes the
// dialog text to its standard output and must then exit normally with status zero.
void TestErrorTrap::cancelEndsProcessWithStatusZero()
{
    QProcess helper;
    helper.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/errortrap_helper"));
    helper.start();
    // Waits at most twenty seconds; a helper that hangs fails the test here.
    QVERIFY(helper.waitForFinished(20000));
    const QString output = QString::fromUtf8(helper.readAllStandardOutput());
    QCOMPARE(output, QStringLiteral("dialog: \"x\" is an invalid integer.\n"));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
}

QTEST_MAIN(TestErrorTrap)
#include "tst_errortrap.moc"
