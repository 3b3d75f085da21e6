#include "errorcollector.h"
#include "numberlist.h"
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

class TestLimits : public QObject
{
    Q_OBJECT

private slots:
    void failedAllocationRefusesClickAndNextClickWorks();
};

void TestLimits::failedAllocationRefusesClickAndNextClickWorks()
{
    ErrorCollector errors;
    Tfgenerator form;
    form.show();
    auto *model = form.findChild<QListView *>(QStringLiteral("ListBox2"))->model();
    auto *dice = form.findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    form.findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(QStringLiteral("65535"));

    // Four clicks fit into the storage the list grows to; the fifth needs more of it.
    for (int click = 0; click < 4; ++click)
        QTest::mouseClick(dice, Qt::LeftButton);
    QCOMPARE(model->rowCount(), 4 * 65535);
    const QString lastLine = model->index(model->rowCount() - 1, 0).data().toString();

    failingSize = 256 * 1024;
    QTest::mouseClick(dice, Qt::LeftButton);
    failingSize = std::numeric_limits<std::size_t>::max();

    QCOMPARE(errors.messages,
        QStringList { QStringLiteral("Not enough memory for 65535 more lines in the list.") });
    QCOMPARE(model->rowCount(), 4 * 65535);
    QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(), lastLine);

    QTest::mouseClick(dice, Qt::LeftButton);
    QCOMPARE(model->rowCount(), 5 * 65535);
    QCOMPARE(model->index(4 * 65535, 0).data().toString().left(4), QStringLiteral("1:  "));
    QCOMPARE(errors.messages.size(), 1);
}

QTEST_MAIN(TestLimits)
#include "tst_limits.moc"
