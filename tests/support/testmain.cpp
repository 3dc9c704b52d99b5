#include "support/testhost.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// One offscreen application object for the whole test program: widgets, models and
// the database drivers all need it.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ::testing::InitGoogleTest(&argc, argv);
    pk::test::TestHost::setFailureHandler([](const QString &failure) { ADD_FAILURE() << failure.toStdString(); });
    return RUN_ALL_TESTS();
}
