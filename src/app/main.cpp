#include "core/database.h"
#include "core/schema/migrator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMessageBox>

// Until the host program exists this opens the database (creating or upgrading its
// schema) and says so in a plain window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database URL."), QStringLiteral("url"));
    parser.addOption(dbOption);
    parser.process(app);

    const QString url = parser.value(dbOption);
    QString status = QStringLiteral("零售管理系统 基础资料模块\n\n");
    if (!url.isEmpty()) {
        try {
            auto db = pk::Database::open(url);
            pk::SchemaMigrator::upgrade(*db);
            status += QStringLiteral("数据库：%1\n结构版本：%2").arg(db->url().toString()).arg(pk::SchemaMigrator::installedVersion(*db));
        } catch (const pk::DbError &e) {
            QMessageBox::critical(nullptr, QStringLiteral("错误"), e.text());
            return 1;
        }
    }
    QLabel window(status);
    window.setMargin(24);
    window.setWindowTitle(QStringLiteral("pkhost"));
    window.show();
    return app.exec();
}
