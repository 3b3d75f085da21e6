// SPDX-License-Identifier: GPL-3.0-or-later
#include "germantranslation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cstdlib>

// The program's German on an English system: Qt's texts and formats German, the character
// handling the user's own.
class TestGermanTranslation : public QObject
{
    Q_OBJECT

private slots:
    void qtFormatsAreGerman();
    void qtTextsAreGerman();
    void charactersStayTheUsers();
};

// The system locale and the default locale both give German formats: a short date with dots and a
// two-digit year, the plural byte unit even for one, and a dot for thousands with a comma for
// decimals, as in 1.234,5.
void TestGermanTranslation::qtFormatsAreGerman()
{
    const QLocale system = QLocale::system();
    QCOMPARE(system.toString(QDate(2026, 12, 16), QLocale::ShortFormat), QStringLiteral("16.12.26"));
    QCOMPARE(system.formattedDataSize(1), QStringLiteral("1 Bytes"));
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
}

void TestGermanTranslation::qtTextsAreGerman()
{
    // Skipped when Qt's German catalogue file is not in Qt's translations directory.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
            + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translation (qt6-translations-l10n) is not installed");
    QMessageBox box(QMessageBox::Question, QString(), QString(),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Ampersands are removed because a button text may mark its shortcut letter with one.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Nein"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Abbrechen"));
}

void TestGermanTranslation::charactersStayTheUsers()
{
    // Passing null to setlocale only queries it. The character category must still be the one the
    // environment set in main, despite the German formats.
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), QByteArray("C.UTF-8"));
}

// The C locale is set in the environment first. useGermanFormats runs before the QApplication
// exists, and the translation is installed once it does.
int main(int argc, char *argv[])
{
    // An English system, as far as the C library knows it.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    useGermanFormats();
    QApplication application(argc, argv);
    installGermanTranslation(application);
    TestGermanTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_germantranslation.moc"
