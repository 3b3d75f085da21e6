// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: renders the program's SVG icon into PNG files of the given sizes.
// Usage: render_icon ICON.svg OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/apps/trimbalo.png
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    for (int k = 3; k < argc; ++k) {
        const int size = QByteArray(argv[k]).toInt();
        const QString folder
            = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        if (image.size() != QSize(size, size) || !QDir().mkpath(folder)
            || !image.save(folder + QStringLiteral("/trimbalo.png"))) {
            std::fprintf(stderr, "render_icon: cannot render %dx%d\n", size, size);
            return 1;
        }
    }
    return 0;
}
