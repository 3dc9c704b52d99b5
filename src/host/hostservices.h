#pragma once

#include "accoption.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QAbstractItemView;
class QMenu;
class QWidget;

namespace pk {

class Database;
namespace report {
class ReportDocument;
}

// Icons of the message boxes. The titles go with them by convention:
// "错误" warning, "提示" information, "询问" question, "警告" warning before a delete.
enum class MessageIcon { Warning, Information, Question };

struct FileChoice
{
    QString path;
    int filterIndex = 1; // 1-based, in the order of the filter string
};

// Window messages the forms send to host windows found by class name.
namespace hostmessage {
constexpr int ChildClosed = 1124; // to "TFMain", wParam: the form's Tag
constexpr int FrameOpened = 1424; // to "TFBaseHelp", wParam: the kind of frame (2 dictionary ... 6 employees)
} // namespace hostmessage

// Rights bits handed out by checkRight and tested with CheckUse.
namespace right {
constexpr int Add = 2;
constexpr int Edit = 4;
constexpr int Save = 8;
constexpr int Delete = 16;
constexpr int Print = 32;
constexpr int Design = 64;
constexpr int Special = 128;
constexpr int Find = 256;
constexpr int Export = 512;
constexpr int All = Add | Edit | Save | Delete | Print | Design | Special | Find | Export;
} // namespace right

// Everything a form may ask of the program that hosts it: the connection, rights, code
// numbers, the log, settings, dialogs, message boxes, printing and card services. Forms
// talk to the outside through this interface only, so that a test host can stand in for
// the real one and answer every question from a script.
class HostServices
{
public:
    virtual ~HostServices() = default;

    // ---- data and settings ----
    virtual Database &DBCon() = 0;
    virtual AccOption accOption() const = 0;
    virtual bool bMasterDian() const = 0;       // true at the head office, false at a branch
    virtual QString asDitFormat() const = 0;    // display format of amounts
    virtual QString asSysPath() const = 0;      // the program's folder
    virtual QString operatorName() const = 0;
    virtual QString branchNumber() const = 0;
    virtual int userId() const = 0;
    virtual QDateTime now() const = 0;

    // ---- rights, codes, log ----
    // True when the user may not open the form; otherwise rights receives the user's mask.
    virtual bool checkRight(const QString &formClass, int &rights) = 0;
    // True when the operation is not allowed (the user is told when showMessage is set).
    virtual bool CheckUse(int bit, int rights, bool showMessage) = 0;
    // True when the branch may not do what the given branch permission covers.
    virtual bool checkFDRight(int permission) = 0;
    virtual bool checkGoodsPrice() = 0;          // false: cost prices are hidden
    virtual void WriteLog(const QString &formClass, int action) = 0;
    // commit false: a code not taken yet in that column (text is a prefix, or for goods a
    // goods type); commit true: text is a code just saved, marked as used.
    virtual QString getAutoID(const QString &table, const QString &column, const QString &text, bool commit, int width) = 0;
    // True when the value is taken in that column (other than by row `key`); the user is told.
    virtual bool checkExist(const QString &table, const QString &field, const QString &value, const QString &caption, int key) = 0;
    virtual QString MoneyToCase(const QString &amount) = 0;
    virtual bool checkForm(int windowTag) = 0;

    // ---- dialogs of the host ----
    virtual void openSystem(const QString &module, QString &param, int a, int b) = 0;
    virtual void openPrint(QWidget *form, QAbstractItemView *grid, int a, int tag, bool b) = 0;
    virtual void poMenu(QMenu *menu, QWidget *button) = 0;
    // Pickers ("TFQueryGoodsList", "TFQueryPoGoods" ...): the chosen code, or empty.
    virtual QString openQuery(const QString &name) = 0;
    virtual QString openPoQuery(const QString &name) = 0;

    // ---- workstation settings ("registry") ----
    virtual QString ReadPassWordFromReg(const QString &key, const QString &name) = 0;
    virtual void WritePassWordToReg(const QString &key, const QString &name, const QString &value) = 0;

    // ---- IC-card reader ----
    virtual bool checkIDCard() = 0;
    virtual QString readIDCard(const QString &password) = 0;
    virtual bool initIDCard(const QString &oldPassword, const QString &newPassword) = 0;
    virtual bool writeIDCard(const QString &password, const QString &text) = 0;

    // ---- user interface ----
    virtual void showMessage(const QString &text, const QString &title, MessageIcon icon, QWidget *parent = nullptr) = 0;
    // True for "是".
    virtual bool askYesNo(const QString &text, const QString &title, MessageIcon icon = MessageIcon::Question,
                          QWidget *parent = nullptr) = 0;
    // Filters in the form "Excel 文档 (*.xls)|*.XLS|文本 (*.txt)|*.TXT".
    virtual std::optional<FileChoice> getOpenFileName(const QString &title, const QString &filter, QWidget *parent = nullptr) = 0;
    virtual std::optional<FileChoice> getSaveFileName(const QString &title, const QString &filter, int filterIndex = 1,
                                                      QWidget *parent = nullptr) = 0;
    // Opens a file with the program the system associates with it.
    virtual void openDocument(const QString &path) = 0;
    // Starts a program without arguments and without waiting for it; false when it could
    // not be started (missing, or not a program).
    virtual bool startProgram(const QString &path) = 0;
    // Prints a laid-out report: a preview (zoom, print, close) or straight to the print dialog.
    virtual void printDocument(const report::ReportDocument &document, bool preview) = 0;
    // A window-style form becomes a child window of the main window.
    virtual void showChildWindow(QWidget *form) = 0;
    virtual void sendMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam) = 0;
};

// The host of the running program; set by the host before any form opens.
HostServices &host();
void setHost(HostServices *services);
bool hasHost();

} // namespace pk
