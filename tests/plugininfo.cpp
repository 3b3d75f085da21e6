// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what QPluginLoader reads from each plugin file named on the command line, without
// loading it: "IID CLASS_NAME" a line. Exits with 1 when a file has no plugin metadata.
#include <QCoreApplication>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        const QJsonObject metaData = QPluginLoader(path).metaData();
        if (metaData.isEmpty()) {
            std::fprintf(stderr, "%s: no plugin metadata\n", qPrintable(path));
            status = 1;
            continue;
        }
        std::printf("%s %s\n", qPrintable(metaData.value(QLatin1String("IID")).toString()),
            qPrintable(metaData.value(QLatin1String("className")).toString()));
    }
    return status;
}
