// pkhost: the host program. It opens the database, logs the user in, loads the module
// libPk_Base.so and offers its forms in the main window "TFMain".

#include "admindialogs.h"
#include "apphost.h"
#include "demodata.h"
#include "importcommand.h"
#include "modulelibrary.h"
#include "startup.h"
#include "tfmain.h"

#include "core/database.h"
#include "devices/installation.h"
#include "host/users.h"
#include "services/goods/barcodelibrary.h"
#include "services/members/cardcentreaccount.h"
#include "services/members/cardsettings.h"

#include <QApplication>
#include <QDialog>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Always writes to stderr; the message box only when `gui`. The 1 becomes the exit status where
// callers return it.
int fail(const QString &message, bool gui)
{
    std::fprintf(stderr, "pkhost: %s\n", qUtf8Printable(message));
    if (gui)
        QMessageBox::critical(nullptr, QStringLiteral("错误"), message);
    return 1;
}

QString promptPassword(const QString &prompt)
{
    std::fprintf(stderr, "%s", qUtf8Printable(prompt));
    std::fflush(stderr);
    termios saved{};
    // Echo is turned off only when stdin is a terminal whose settings can be read; piped input is
    // read as it comes.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    // One line; at the end of input it is empty.
    const QString line = in.readLine();
    if (terminal) {
        // The settings are restored, and the line break the user typed, not echoed, is written
        // instead.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // Trimmed, so the line end and surrounding spaces are never part of the password.
    return line.trimmed();
}

void setUpChineseInterface(QApplication &app)
{
    // Without a CJK font Chinese renders as boxes.
    for (const QString &family : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")}) {
        // The first family found, in the listed order, becomes the application font; with neither
        // the default font stays.
        if (QFontDatabase::families().contains(family)) {
            QFont font(family);
            font.setPointSize(10);
            app.setFont(font);
            break;
        }
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *translator = new QTranslator(&app);
    // Qt's own texts in Chinese when the translation file is there; the translator belongs to the
    // application.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

// Shows the tab page with that caption, wherever the form has it, before the picture is taken.
void showPage(QWidget *widget, const QString &caption)
{
    if (caption.isEmpty())
        return;
    // The strips of page controls and bare tab strips alike.
    for (QTabBar *tabs : widget->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            // Every tab bar with a tab of that caption switches, nested ones included.
            if (tabs->tabText(i) == caption)
                tabs->setCurrentIndex(i);
        }
    }
}

bool saveScreenshot(QWidget *widget, const QString &path, const QString &page)
{
    showPage(widget, page);
    // Lets the new page paint before the picture is taken.
    QApplication::processEvents();
    // False when the picture cannot be saved, which becomes exit status 1.
    return widget->grab().save(path);
}

// The main window with the menu of that title pulled down, in one picture: the menu is a
// window of its own and is painted in where it hangs.
bool saveMenuScreenshot(QMainWindow *window, const QString &title, const QString &path)
{
    for (QAction *action : window->menuBar()->actions()) {
        QMenu *menu = action->menu();
        // The accelerator suffix is removed before comparing: "基础资料(&B)" compares as "基础资料".
        if (!menu || menu->title().remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))) != title)
            continue;
        // Activating the menu bar's action pulls the menu down.
        window->menuBar()->setActiveAction(action);
        QApplication::processEvents();
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        // The menu is painted at the bottom left of its title in the menu bar, mapped into the
        // window's coordinates.
        painter.drawPixmap(window->menuBar()->mapTo(window, window->menuBar()->actionGeometry(action).bottomLeft()), menu->grab());
        painter.end();
        // Closed so that the window is left as it was before the picture.
        menu->close();
        return picture.save(path);
    }
    std::fprintf(stderr, "pkhost: %s\n", qUtf8Printable(QStringLiteral("没有菜单“%1”。").arg(title)));
    return false;
}

// The reminders of the system's start, as their settings say; the warning form, run with
// 999, shows itself only when it has something to say.
void openRemindersAtStart(TFMain &window, const ModuleLibrary &module, AppHost &host)
{
    Startup::Reminders reminders;
    try {
        // A database error shows a warning and skips both reminders.
        reminders = Startup::remindersAtStart(host.DBCon(), host.now());
    } catch (const pk::DbError &e) {
        host.showMessage(pk::userMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, &window);
        return;
    }
    if (reminders.warnings)
        module.openFrmBase(QStringLiteral("TFBaseYCJG"), QString(), 999, 0);
    if (reminders.birthdays)
        window.openForm(QStringLiteral("TFBaseVIPBirthday"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Screenshots and the command-line tasks need no display: they run offscreen unless told otherwise.
    for (int i = 1; i < argc; ++i) {
        // A platform set in QT_QPA_PLATFORM is kept; otherwise any of these tasks makes it
        // offscreen.
        for (const char *task : {"--screenshot", "--list-forms", "--build-barcode-library", "--init", "--demo", "--create-card-account", "--end-of-day", "--import", "--help", "-h"}) {
            if (qstrcmp(argv[i], task) == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // Must follow the loop above, since the platform is taken when the application is made.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pkhost"));
    QApplication::setApplicationName(QStringLiteral("pkhost"));
    setUpChineseInterface(app);

    // The data folder two levels above the program's folder.
    const QString defaultData = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../data"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("零售管理系统 基础资料"));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("数据库地址：sqlite:PATH 或 postgresql://user@host:port/db"),
                                      QStringLiteral("url"), QStringLiteral("sqlite:") + defaultData + QStringLiteral("/shop.sqlite"));
    const QCommandLineOption initOption(QStringLiteral("init"), QStringLiteral("新建数据库并创建管理员 admin"));
    const QCommandLineOption adminPasswordOption(QStringLiteral("admin-password-file"), QStringLiteral("管理员密码所在文件"),
                                                 QStringLiteral("file"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("在新数据库中生成演示数据"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("登录用户名"), QStringLiteral("name"));
    const QCommandLineOption passwordOption(QStringLiteral("password-file"), QStringLiteral("登录密码所在文件"), QStringLiteral("file"));
    const QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("登录后打开的窗体类名"), QStringLiteral("class"));
    const QCommandLineOption argOption(QStringLiteral("arg"), QStringLiteral("openBase 的参数"), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption text1Option(QStringLiteral("text1"), QStringLiteral("openFrmBase 的参数"), QStringLiteral("text"));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("截图前显示的标签页"), QStringLiteral("caption"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), QStringLiteral("把打开的窗体保存为 PNG 后退出"),
                                              QStringLiteral("file"));
    const QCommandLineOption menuOption(QStringLiteral("menu"), QStringLiteral("截图时拉开的主窗口菜单"), QStringLiteral("title"));
    const QCommandLineOption listOption(QStringLiteral("list-forms"), QStringLiteral("列出模块的全部窗体"));
    const QCommandLineOption buildLibraryOption(QStringLiteral("build-barcode-library"),
                                                QStringLiteral("由 UTF-8 的 CSV 文件（条码,名称,单位,价格）生成条码库"), QStringLiteral("csv"));
    const QCommandLineOption libraryOption(QStringLiteral("barcode-library"), QStringLiteral("条码库文件，默认为程序文件夹中的 BBM.db"),
                                           QStringLiteral("path"),
                                           QDir(QCoreApplication::applicationDirPath()).filePath(pk::BarcodeLibrary::FileName));
    const QCommandLineOption cardAccountOption(QStringLiteral("create-card-account"),
                                               QStringLiteral("在总部数据库中按储值卡设置的卡中心账号创建分店账号"));
    const QCommandLineOption endOfDayOption(QStringLiteral("end-of-day"),
                                            QStringLiteral("不开窗口运行零售日结（需要 --user 和 --password-file），成功时退出码为 0"));
    const QCommandLineOption importOption(QStringLiteral("import"),
                                          QStringLiteral("不开窗口导入电子表格：--import goods|stock|clients|vendors|members 文件"), QStringLiteral("kind"));
    parser.addOptions({dbOption, initOption, adminPasswordOption, demoOption, userOption, passwordOption, openOption, argOption,
                       text1Option, screenshotOption, pageOption, menuOption, listOption, buildLibraryOption, libraryOption, cardAccountOption, endOfDayOption,
                       importOption});
    // Handles --help and unknown options itself, ending the program.
    parser.process(app);
    // The barcode library is built before the module or the database are touched, so it needs
    // neither.
    if (parser.isSet(buildLibraryOption)) {
        QTextStream messages(stderr);
        return Startup::buildBarcodeLibrary(parser.value(buildLibraryOption), parser.value(libraryOption), messages);
    }
    const bool endOfDay = parser.isSet(endOfDayOption);
    const bool importing = parser.isSet(importOption);
    // Only a run with none of these tasks or logins is interactive; it alone shows failures in a
    // message box too.
    const bool interactive = !parser.isSet(screenshotOption) && !parser.isSet(userOption) && !parser.isSet(initOption)
        && !parser.isSet(cardAccountOption) && !endOfDay && !importing;

    ModuleLibrary module;
    QString error;
    // A failure is kept in `error` and reported only where the module is needed, so --init and the
    // tasks run without it.
    const bool moduleLoaded = module.load(&error);
    if (parser.isSet(listOption)) {
        if (!moduleLoaded)
            return fail(error, false);
        // One line per form: entry point, class name and caption.
        for (const ModuleLibrary::Form &form : module.forms())
            std::printf("%s %s %s\n", qPrintable(form.entryPoint), qPrintable(form.className), qUtf8Printable(form.caption));
        return 0;
    }

    const std::unique_ptr<pk::Database> db = Startup::openDatabase(
        parser.value(dbOption), parser.isSet(initOption) ? Startup::MissingDatabase::Create : Startup::MissingDatabase::Refuse, &error);
    if (!db)
        return fail(error, interactive);

    pk::UserStore users(*db);
    // Needs only the database: no login, no module.
    if (parser.isSet(cardAccountOption)) {
        // The account of the card settings, made at the head office for the branches.
        try {
            const pk::CardSettings settings = pk::CardSettings::read(*db);
            const std::optional<QString> password = pk::plainPassword(settings.storedCentrePassword);
            // A missing user name, or a stored password that cannot be turned back into plain
            // text, stops here.
            if (settings.centreUser.isEmpty() || !password)
                return fail(QStringLiteral("储值卡设置中没有可用的卡中心账号名称和密码。"), false);
            pk::cardcentreaccount::createBranchAccount(*db, settings.centreUser, *password);
            std::printf("%s\n", qUtf8Printable(QStringLiteral("卡中心账号 %1 已创建。").arg(settings.centreUser)));
        } catch (const pk::DbError &e) {
            return fail(e.text(), false);
        }
        return 0;
    }
    if (parser.isSet(initOption) || parser.isSet(demoOption)) {
        try {
            if (parser.isSet(initOption)) {
                // A database that has users already is refused, so --init runs once per database.
                if (users.hasUsers())
                    return fail(QStringLiteral("数据库已经初始化过，不能再次初始化。"), false);
                // The key that enciphers stored passwords lives beside the database, never in it.
                using pk::devices::installation::KeyCreation;
                const KeyCreation key = pk::devices::installation::createKey(&error);
                if (key == KeyCreation::Failed)
                    return fail(error, false);
                // The message says whether the key was made now or found.
                std::printf("%s\n", qUtf8Printable(key == KeyCreation::Created
                                                       ? QStringLiteral("安装密钥已生成：%1（共用数据库的每台电脑都需要它的副本）")
                                                             .arg(pk::devices::installation::keyPath())
                                                       : QStringLiteral("使用已有的安装密钥：%1").arg(pk::devices::installation::keyPath())));
                const QString password = parser.isSet(adminPasswordOption)
                    ? Startup::readPasswordFile(parser.value(adminPasswordOption), &error)
                    : promptPassword(QStringLiteral("管理员 admin 的密码："));
                if (!error.isEmpty())
                    return fail(error, false);
                users.createUser(QStringLiteral("admin"), password, true);
            }
            if (parser.isSet(demoOption)) {
                // Demo data goes only into a database without goods and stores, e.g. right after
                // --init in the same run.
                if (db->exists(QStringLiteral("SELECT 1 FROM B_Goods")) || db->exists(QStringLiteral("SELECT 1 FROM B_Store")))
                    return fail(QStringLiteral("演示数据只能生成在新数据库中。"), false);
                fillDemoData(*db, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("img")));
                std::printf("演示数据已生成。请以用户 admin 登录%s。\n",
                            parser.isSet(adminPasswordOption)
                                ? qUtf8Printable(QStringLiteral("，密码在 %1 中").arg(parser.value(adminPasswordOption)))
                                : "");
            }
        } catch (const pk::PasswordRefused &e) {
            return fail(e.text(), false);
        } catch (const pk::DbError &e) {
            return fail(pk::userMessage(e), false);
        }
        // --init and --demo end the program without a login.
        return 0;
    }
    try {
        // A normal run on a database without users is refused.
        if (!users.hasUsers())
            return fail(QStringLiteral("数据库尚未初始化，请先运行 pkhost --init 创建管理员帐号。"), interactive);
    } catch (const pk::DbError &e) {
        return fail(pk::userMessage(e), interactive);
    }
    // A module failure is reported only now, after the database checks.
    if (!moduleLoaded)
        return fail(error, interactive);

    AppHost host(*db);
    pk::setHost(&host);
    QHash<QString, QString> captions;
    for (const ModuleLibrary::Form &form : module.forms())
        captions.insert(form.className, form.caption);
    // Captions by class name, as the module lists its forms.
    host.setFormCaptions(captions);

    // Log in: from the command line, or with the default password file for unattended
    // screenshots, or in the login dialog.
    QString userName = parser.value(userOption);
    QString passwordFile = parser.value(passwordOption);
    const QString defaultPasswordFile = defaultData + QStringLiteral("/admin-password.txt");
    // A screenshot without --user logs in as admin with the default password file, when that file
    // exists.
    if (userName.isEmpty() && parser.isSet(screenshotOption) && QFile::exists(defaultPasswordFile)) {
        userName = QStringLiteral("admin");
        passwordFile = defaultPasswordFile;
    }
    // The windowless tasks log in from the command line only; they never show the login dialog.
    if ((endOfDay || importing) && userName.isEmpty())
        return fail(QStringLiteral("零售日结和导入需要 --user 和 --password-file 指定的用户。"), false);
    if (!userName.isEmpty()) {
        // Without a password file the password is asked for on the terminal.
        const QString password = passwordFile.isEmpty() ? promptPassword(QStringLiteral("密码："))
                                                        : Startup::readPasswordFile(passwordFile, &error);
        if (!error.isEmpty())
            return fail(error, false);
        const std::optional<pk::UserRecord> user = Startup::logIn(users, userName, password, host.now(), &error);
        if (!user)
            return fail(error, false);
        host.setUser(*user);
    } else if (LoginDialog(host).exec() != QDialog::Accepted) {
        return 0;
    }

    if (importing) {
        QTextStream messages(stderr);
        const pk::importing::SpreadsheetImport::Options options{
            {!host.bMasterDian() && host.accOption().branchOwnGoods(), host.accOption().goodsCodeOption(),
             {host.userId(), host.operatorName(), QStringLiteral("pkhost"), host.now()}},
            host.operatorName(),
            host.now()};
        // The file is the first positional argument; empty when none was given.
        const int status = Startup::runImport(*db, host.user(), parser.value(importOption), parser.positionalArguments().value(0), options, messages);
        pk::setHost(nullptr);
        return status;
    }
    if (endOfDay) {
        QTextStream messages(stderr);
        const int status = Startup::runEndOfDay(*db, host.user(), host.accOption().amountDecimals(), host.now(), messages);
        // The log entry is written only for a successful end-of-day.
        if (status == 0)
            host.WriteLog(QStringLiteral("TFBasePOSEndDay"), 3);
        pk::setHost(nullptr);
        return status;
    }

    TFMain window(host, module);
    host.setMainWindow(&window);
    window.show();

    const QString screenshot = parser.value(screenshotOption);
    const QString formClass = parser.value(openOption);
    // Skipped for screenshots, so that no reminder form covers the picture.
    if (screenshot.isEmpty())
        openRemindersAtStart(window, module, host);
    int exitCode = 0;
    if (!formClass.isEmpty()) {
        const ModuleLibrary::Form *form = module.form(formClass);
        if (!form) {
            // Refused before the event loop starts, with its own exit status.
            return fail(QStringLiteral("模块中没有窗体 %1。").arg(formClass), interactive);
        }
        // Deferred until the event loop runs, after the main window is shown.
        QTimer::singleShot(0, &window, [&] {
            if (!screenshot.isEmpty()) {
                // A modal form runs its own event loop: take the picture from inside it.
                QTimer::singleShot(200, &window, [&] {
                    if (QWidget *modal = QApplication::activeModalWidget()) {
                        // With no modal form active nothing happens here and the exit code stays
                        // as it was.
                        exitCode = saveScreenshot(modal, screenshot, parser.value(pageOption)) ? 0 : 1;
                        // Ended without the form's closing questions: nothing was changed.
                        if (auto *dialog = qobject_cast<QDialog *>(modal))
                            dialog->done(QDialog::Rejected);
                        else
                            modal->close();
                    }
                });
            }
            // A non-numeric --arg gives 0.
            QWidget *child = window.openForm(formClass, parser.value(argOption).toInt(), parser.value(text1Option));
            if (!screenshot.isEmpty()) {
                // The child's parent, when it has one, is taken, so its window frame is in the
                // picture; with no child the exit code stays as it was.
                if (child)
                    exitCode = saveScreenshot(child->parentWidget() ? child->parentWidget() : child, screenshot, parser.value(pageOption)) ? 0 : 1;
                QApplication::quit();
            }
        });
    } else if (!screenshot.isEmpty()) {
        // The navigator's page, or one of the menus pulled down.
        QTimer::singleShot(100, &window, [&] {
            // 100 ms after the loop starts, so the shown window is laid out first.
            const bool saved = parser.isSet(menuOption) ? saveMenuScreenshot(&window, parser.value(menuOption), screenshot)
                                                        : saveScreenshot(&window, screenshot, parser.value(pageOption));
            exitCode = saved ? 0 : 1;
            QApplication::quit();
        });
    }
    const int result = app.exec();
    pk::setHost(nullptr);
    // A failed picture's status wins over the event loop's result.
    return exitCode != 0 ? exitCode : result;
}
