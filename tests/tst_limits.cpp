// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorcollector.h"
#include "linestore.h"
#include "listtoolkit.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <limits>
#include <new>

// This test program's own operator new fails every allocation from a size on, to show that a
// list which cannot grow refuses the click instead of losing lines or crashing.
namespace {
std::size_t failingSize = std::numeric_limits<std::size_t>::max();
}

void *operator new(std::size_t size)
{
    if (size >= failingSize)
        throw std::bad_alloc();
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

// The array forms too: a sanitizer's runtime serves them itself rather than through the
// replaced operator new.
void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

class TestLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ListTools::setSource(&ListToolKit::instance); }
    void failedAllocationRefusesClickAndNextClickWorks();
    void failedAllocationInStatisticsIsReportedAndListsStay();
};

void TestLimits::failedAllocationRefusesClickAndNextClickWorks()
{
    ErrorCollector errors;
    Tfgenerator form;
    form.show();
    auto *model = form.findChild<QListView *>(QStringLiteral("ListBox2"))->model();
    auto *dice = form.findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    form.findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(QStringLiteral("65535"));

    // Sixteen clicks fit into the list's first block of lines; the seventeenth needs another.
    const int fitting = LineStore::blockSize / 65535;
    for (int click = 0; click < fitting; ++click)
        QTest::mouseClick(dice, Qt::LeftButton);
    QCOMPARE(model->rowCount(), fitting * 65535);
    const QString lastLine = model->index(model->rowCount() - 1, 0).data().toString();

    failingSize = 256 * 1024;
    QTest::mouseClick(dice, Qt::LeftButton);
    failingSize = std::numeric_limits<std::size_t>::max();

    QCOMPARE(errors.messages,
        QStringList { QStringLiteral("Not enough memory for 65535 more lines in the list.") });
    QCOMPARE(model->rowCount(), fitting * 65535);
    QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(), lastLine);

    QTest::mouseClick(dice, Qt::LeftButton);
    QCOMPARE(model->rowCount(), (fitting + 1) * 65535);
    QCOMPARE(model->index(fitting * 65535, 0).data().toString().left(4), QStringLiteral("1:  "));
    QCOMPARE(errors.messages.size(), 1);
}

void TestLimits::failedAllocationInStatisticsIsReportedAndListsStay()
{
    ErrorCollector errors;
    Tfgenerator form;
    form.show();
    auto *list = form.findChild<NumberList *>(QStringLiteral("ListBox4"));
    form.findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("0"));
    form.findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("65535"));
    form.findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(QStringLiteral("1000"));
    auto *button = form.findChild<QPushButton *>(QStringLiteral("b_vonabisb"));
    QTest::mouseClick(button, Qt::LeftButton);

    // Opening: the window's counts of every number do not fit.
    failingSize = 256 * 1024;
    emit list->statisticsRequested();
    failingSize = std::numeric_limits<std::size_t>::max();
    QCOMPARE(errors.messages, QStringList { QStringLiteral("Nicht genug Arbeitsspeicher.") });
    QCOMPARE(form.findChildren<StatisticsWindow *>(), QList<StatisticsWindow *>());

    // A refresh on the window's timer: the expected counts of 65,536 numbers do not fit.
    emit list->statisticsRequested();
    auto *window = form.findChild<StatisticsWindow *>();
    QVERIFY(window);
    QTest::mouseClick(button, Qt::LeftButton);
    failingSize = 256 * 1024;
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    failingSize = std::numeric_limits<std::size_t>::max();
    QCOMPARE(errors.messages.size(), 2);
    QCOMPARE(errors.messages.last(), QStringLiteral("Nicht genug Arbeitsspeicher."));
    QCOMPARE(list->lines()->lineCount(), 2000);

    // The next refresh counts the list whole.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    auto *figures = window->findChild<QAbstractItemView *>()->model();
    QCOMPARE(figures->index(0, 1).data().toString(), QStringLiteral("3.000"));
    QCOMPARE(errors.messages.size(), 2);
}

QTEST_MAIN(TestLimits)
#include "tst_limits.moc"
