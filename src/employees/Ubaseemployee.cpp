/*
 * Builds the staff window over a single dataset, m_query, on B_Employee. The grid and three field
 * panels all edit m_query, and m_document wraps it for saving. Tool bar and menu commands call the
 * pm_ and sbt_ slots. Before the current row changes, and when the window closes, unsaved changes
 * go through settlePendingChanges. Department, post, education and grade combos reload their words
 * on every show, and a word typed while editing is added to its list. A double-click on the photo
 * page loads a picture file into E_Photo.
 */
#include "Ubaseemployee.h"

#include "framework/commandbar.h"

#include "core/database.h"
#include "core/wordlists.h"
#include "host/hostservices.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pk;

TFBaseEmployee::TFBaseEmployee(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(host().DBCon())
{
    setWindowTitle(QStringLiteral("员工资料"));
    // tag() is passed to openPrint and to the ChildClosed message in closingSteps.
    setTag(21); // the list-print layout number
    m_query.setObjectName(QStringLiteral("Query"));
    m_query.setUpdateTable(QStringLiteral("B_Employee"));
    resize(860, 600);

    auto *menuBar = new QMenuBar(this);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each command goes to both the tool bar and the 操作 menu. The returned print command's tool
    // action is used below to attach the print menu.
    CommandBar commands(this, toolBar, menuBar->addMenu(QStringLiteral("操作(&O)")));
    commands.add({QStringLiteral("新增"), QStringLiteral("新增内容"), QStringLiteral("新增            F2"), QStringLiteral("New"), right::Add,
                  commandkey::New, QStyle::SP_FileIcon},
                 [this] { pm_NewClick(); });
    commands.add({QStringLiteral("保存(&F4)"), QStringLiteral("保存修改变动"), QStringLiteral("保存            F4"), QStringLiteral("Save"),
                  right::Save, commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { pm_SaveClick(); });
    commands.add({QStringLiteral("删除(&F8)"), QStringLiteral("删除内容"), QStringLiteral("删除            F8"), QStringLiteral("Delete"),
                  right::Delete, commandkey::Delete, QStyle::SP_TrashIcon},
                 [this] { pm_DeleteClick(); });
    commands.add({QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消            F9"), QStringLiteral("Cancel"), 0,
                  commandkey::Cancel, QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    commands.addSeparator(false);
    const CommandBar::Command print = commands.add({QStringLiteral("  打印  "), QStringLiteral("打印"), QString(), QStringLiteral("Print"),
                                                    right::Print, {}, QStyle::SP_FileDialogDetailedView},
                                                   [this] { sbt_PrintClick(); });
    commands.addSeparator();
    commands.add({QStringLiteral("关闭"), QStringLiteral("退出关闭"), QStringLiteral("关闭"), QStringLiteral("Quit"), 0, {},
                  QStyle::SP_DialogCloseButton},
                 [this] { sbt_QuitClick(); });

    // The print menu: the grid as a list, a report template, or the designer.
    auto *printMenu = new QMenu(this);
    QAction *standard = printMenu->addAction(QStringLiteral("标准报表"));
    standard->setObjectName(QStringLiteral("pm_StandardReport"));
    standard->setProperty("Tag", 999);
    // This action is not added through CommandBar, so it checks the Print right itself before
    // printing.
    connect(standard, &QAction::triggered, this, [this] {
        if (allowed(right::Print))
            sbt_PrintClick();
    });
    QAction *list = printMenu->addAction(QStringLiteral("报表列表"));
    list->setObjectName(QStringLiteral("pm_ReportList"));
    // The action is captured so that its Tag property is read when it is triggered.
    connect(list, &QAction::triggered, this, [this, list] { printFromTemplates(false, list->property("Tag").toInt(), m_grid); });
    QAction *design = printMenu->addAction(QStringLiteral("修改报表"));
    design->setObjectName(QStringLiteral("pm_DesignReport"));
    connect(design, &QAction::triggered, this, &TFBaseEmployee::designReport);
    // The menu attaches only when the tool bar made a QToolButton for the print action. With
    // MenuButtonPopup a plain click still prints and the arrow opens the menu.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(print.tool))) {
        button->setMenu(printMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }

    auto *title = new QLabel(QStringLiteral("员工资料"), this);
    title->setObjectName(QStringLiteral("lbl_Title"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_query);
    // E_Name's footer counts the rows, and wages are formatted with two decimals.
    m_grid->setColumns({{QStringLiteral("E_ID"), QStringLiteral("编号"), 50},
                        {QStringLiteral("E_Name"), QStringLiteral("姓名"), 70, true, {}, FooterKind::Count},
                        {QStringLiteral("E_Sex"), QStringLiteral("性别"), 50},
                        {QStringLiteral("E_Birthday"), QStringLiteral("出生年月"), 90},
                        {QStringLiteral("E_Title"), QStringLiteral("职务"), 70},
                        {QStringLiteral("E_Mobil"), QStringLiteral("手机"), 100},
                        {QStringLiteral("E_Tel"), QStringLiteral("电话"), 100},
                        {QStringLiteral("E_Adrr"), QStringLiteral("地址"), 150},
                        {QStringLiteral("E_InDate"), QStringLiteral("入职日期"), 90},
                        {QStringLiteral("E_Wage"), QStringLiteral("工资"), 70, true, QStringLiteral("#0.00")},
                        {QStringLiteral("isStop"), QStringLiteral("停职"), 40}});
    m_grid->horizontalHeader()->setFixedHeight(25);
    setReportData(&m_query, m_grid->datasetModel());

    // The details: three groups side by side, and the photo on a page of its own.
    auto *details = new QWidget;
    auto *columns = new QHBoxLayout(details);
    // Each group is its own FieldPanel on m_query. The first panel holds E_ID and E_Name, and
    // pm_NewClick and pm_SaveClick reach it as m_panels.first().
    auto addGroupPanel = [this, columns](const QString &caption) {
        auto *panel = new FieldPanel(&m_query);
        panel->setCodeColumn(QStringLiteral("E_ID"), QStringLiteral("dxDBEdit"));
        m_panels << panel;
        columns->addWidget(panel);
        return std::pair{panel, panel->addGroup(caption)};
    };
    // The word-list lambdas capture this reference, so they refer to the host's connection rather
    // than to a local.
    Database &db = host().DBCon();
    const auto [basic, basicGroup] = addGroupPanel(QStringLiteral("基本资料"));
    basic->addEdit(QStringLiteral("编号"), QStringLiteral("E_ID"), basicGroup);
    basic->addEdit(QStringLiteral("姓名"), QStringLiteral("E_Name"), basicGroup);
    basic->addEdit(QStringLiteral("别名"), QStringLiteral("E_OtherName"), basicGroup);
    // Not editable, so only the two listed values can be chosen; newRecord presets the first one.
    basic->addCombo(QStringLiteral("性别"), QStringLiteral("E_Sex"), {QStringLiteral("男"), QStringLiteral("女")}, basicGroup)->setEditable(false);
    basic->addDate(QStringLiteral("出生年月"), QStringLiteral("E_Birthday"), basicGroup);
    basic->addEdit(QStringLiteral("身份证号"), QStringLiteral("E_CardID"), basicGroup);
    basic->addCheck(QStringLiteral("停职"), QStringLiteral("isStop"), basicGroup);

    const auto [contact, contactGroup] = addGroupPanel(QStringLiteral("联系方式"));
    contact->addEdit(QStringLiteral("手机"), QStringLiteral("E_Mobil"), contactGroup);
    contact->addEdit(QStringLiteral("电话"), QStringLiteral("E_Tel"), contactGroup);
    contact->addEdit(QStringLiteral("地址"), QStringLiteral("E_Adrr"), contactGroup);
    contact->addEdit(QStringLiteral("邮政编码"), QStringLiteral("E_PostCode"), contactGroup);

    const auto [post, postGroup] = addGroupPanel(QStringLiteral("职位资料"));
    addWordList(post->addCombo(QStringLiteral("部门"), QStringLiteral("E_Department"), {}, postGroup),
                [&db] { return wordlists::departments(db); }, [&db](const QString &word) { return wordlists::addDepartment(db, word); });
    // The three fields share one unit table and are told apart by a class equal to their label,
    // for example 职务.
    for (const auto &[label, column, unitClass] :
         {std::tuple{QStringLiteral("职务"), QStringLiteral("E_Title"), QStringLiteral("职务")},
          std::tuple{QStringLiteral("文化程度"), QStringLiteral("E_Major"), QStringLiteral("文化程度")},
          std::tuple{QStringLiteral("技术等级"), QStringLiteral("E_Level"), QStringLiteral("技术等级")}}) {
        addWordList(post->addCombo(label, column, {}, postGroup), [&db, unitClass] { return wordlists::units(db, unitClass); },
                    [&db, unitClass](const QString &word) { return wordlists::addUnit(db, unitClass, word); });
    }
    post->addDate(QStringLiteral("入职日期"), QStringLiteral("E_InDate"), postGroup);
    post->addNumber(QStringLiteral("工资"), QStringLiteral("E_Wage"), QString(), postGroup);
    post->addCheck(QStringLiteral("是否业务员(如果该员工是业务员，必须选中)"), QStringLiteral("isYW"), postGroup);

    m_photo = new QLabel;
    m_photo->setObjectName(QStringLiteral("img_Photo"));
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setToolTip(QStringLiteral("双击选择照片"));
    m_photo->setText(QStringLiteral("双击选择照片"));
    m_photo->installEventFilter(this);
    auto *pages = new QTabWidget(this);
    pages->addTab(details, QStringLiteral("【详细资料】"));
    pages->addTab(m_photo, QStringLiteral("照片"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addWidget(pages);

    connect(&m_query, &Dataset::newRecord, this, [this] {
        // A proposed code from getAutoID is passed through the dataset's unusedCode before being
        // set. The hasField guard skips this when the query lacks the column.
        if (m_query.hasField(u"E_ID"))
            m_query.setValue(u"E_ID", m_query.unusedCode(u"E_ID", host().getAutoID(QStringLiteral("B_Employee"), QStringLiteral("E_ID"), QString(), false, 3)));
        // What the sex drop-down shows for a new employee is what is saved.
        m_query.setValue(u"E_Sex", QStringLiteral("男"));
    });
    connect(&m_query, &Dataset::beforeScroll, this, [this] {
        // Skipped while a row is being inserted. Otherwise moving to another row first asks to
        // save or cancel.
        if (m_query.state() != Dataset::State::Insert)
            settlePendingChanges();
    });
    // The photo is redrawn on a row change and after the view resets.
    connect(&m_query, &Dataset::currentChanged, this, &TFBaseEmployee::showPhoto);
    connect(&m_query, &Dataset::viewReset, this, &TFBaseEmployee::showPhoto);

    try {
        // If opening fails the dataset stays closed, and the slots and handlers below check isOpen
        // before touching it.
        m_query.open(QStringLiteral("SELECT * FROM B_Employee ORDER BY E_ID"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseEmployee::addWordList(DBComboBox *field, std::function<QStringList()> load, std::function<bool(const QString &)> add)
{
    // The lambda keeps its own copy of the entry rather than a pointer into m_wordLists, whose
    // elements may move as the list grows.
    m_wordLists.append({field, std::move(load), std::move(add)});
    const WordList list = m_wordLists.last();
    connect(field->lineEdit(), &QLineEdit::editingFinished, this, [this, list] { keepTypedWord(list); });
}

void TFBaseEmployee::fillWordLists()
{
    try {
        // The typed text survives the refill. A database error on one list stops the lists after
        // it.
        for (const WordList &list : std::as_const(m_wordLists))
            list.field->setItemsKeepingText(list.load());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseEmployee::keepTypedWord(const WordList &list)
{
    const QString word = list.field->currentText().trimmed();
    // Words typed while merely browsing are not added, only those typed while editing or with
    // changes pending.
    if (word.isEmpty() || !m_query.isOpen() || !(m_query.isEditing() || m_query.hasPendingChanges()))
        return;
    try {
        // The combo gets the word only when add reports true and the word is not already listed.
        if (list.add(word) && list.field->findText(word) < 0)
            list.field->addItem(word);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseEmployee::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Lists are refilled on every show, so words added elsewhere appear. The one-time steps below
    // are guarded by m_opened.
    fillWordLists();
    if (m_opened)
        return;
    m_opened = true;
    HostServices &h = host();
    m_grid->applyLooks(h.accOption());
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->showMaximized(); // a child window of the main window fills it
    } else if (!isMaximized()) {
        // A screen wider than 800 pixels places the window at 100,80, and a narrower one at 2,2.
        const bool wide = screen() && screen()->geometry().width() > 800;
        move(wide ? QPoint(100, 80) : QPoint(2, 2));
    }
    // The form's log calls pass 0 on the first show, 1 on New, 3 on Save, 4 on Delete, 5 on Cancel
    // and 6 on Print.
    h.WriteLog(formClass(), 0);
    h.sendMessage(QStringLiteral("TFBaseHelp"), hostmessage::FrameOpened, 6, 0);
    InitControls();
}

bool TFBaseEmployee::settlePendingChanges()
{
    // Without the Save right the save step counts as failed. The cancel step drops the cached
    // changes.
    return settle(m_document, [this] { return allowed(right::Save) && pm_SaveClick(); }, [this] { pm_CancelClick(); });
}

void TFBaseEmployee::pm_NewClick()
{
    if (!m_query.isOpen())
        return;
    // Focus moves to the code field before the row is appended.
    m_panels.first()->field(u"E_ID")->setFocus();
    m_query.append();
    host().WriteLog(formClass(), 1);
}

bool TFBaseEmployee::pm_SaveClick()
{
    HostServices &h = host();
    // Nothing to save counts as success, so settling and closing can go on.
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return true;
    FieldPanel *basic = m_panels.first();
    // The || stops at the first empty field, so only one message is shown.
    if (basic->refuseEmpty(basic->field(u"E_ID"), QStringLiteral("编号不能为空！"))
        || basic->refuseEmpty(basic->field(u"E_Name"), QStringLiteral("姓名不能为空！")))
        return false;
    try {
        // A false result from retrying, or a DbError, leaves the changes cached and reports false.
        if (!retrying([this] { m_document.save(); }))
            return false;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    h.showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    h.WriteLog(formClass(), 3);
    return true;
}

void TFBaseEmployee::pm_DeleteClick()
{
    HostServices &h = host();
    if (!h.askYesNo(QStringLiteral("删除数据将不能恢复！你确信要删除吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    if (!m_query.isOpen() || m_query.isEmpty())
        return;
    // The code is kept before the row is deleted, so the row can be found again if the database
    // refuses.
    const QVariant code = m_query.value(u"E_ID");
    m_query.deleteCurrent();
    try {
        m_query.applyUpdates();
        h.WriteLog(formClass(), 4);
    } catch (const DbError &e) {
        // Undoing the cached delete brings the row back before the error is shown.
        m_query.cancelUpdates();
        m_query.locate(u"E_ID", code); // the refused row stays selected
        // An error of kind Other gets a general message; every other kind is worded by
        // deleteErrorMessage.
        showFieldError(this, e.kind() == DbErrorKind::Other ? QStringLiteral("删除出错！！！") : deleteErrorMessage(e));
    }
}

void TFBaseEmployee::pm_CancelClick()
{
    if (m_query.isOpen())
        m_query.cancelUpdates();
    host().WriteLog(formClass(), 5);
}

void TFBaseEmployee::sbt_PrintClick()
{
    HostServices &h = host();
    h.openPrint(this, m_grid, 0, tag(), true);
    h.WriteLog(formClass(), 6);
}

void TFBaseEmployee::choosePhoto()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    // The filter holds a description and a pattern list separated by "|".
    const std::optional<FileChoice> file =
        host().getOpenFileName(QStringLiteral("选择照片"), QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png)|*.BMP;*.JPG;*.JPEG;*.PNG"), this);
    if (!file)
        return;
    QFile picture(file->path);
    if (!picture.open(QIODevice::ReadOnly)) {
        showFieldError(this, QStringLiteral("无法读取文件：%1").arg(file->path));
        return;
    }
    // The whole file is stored as bytes and posted into the cache. It reaches the database only on
    // Save.
    m_query.setValue(u"E_Photo", picture.readAll());
    m_query.post();
    showPhoto();
}

void TFBaseEmployee::showPhoto()
{
    QPixmap photo;
    if (m_query.isOpen() && m_query.currentRow() >= 0)
        photo.loadFromData(m_query.value(u"E_Photo").toByteArray());
    if (photo.isNull())
        m_photo->setText(QStringLiteral("双击选择照片"));
    else
        m_photo->setPixmap(photo.scaled(QSize(240, 300), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFBaseEmployee::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_photo && event->type() == QEvent::MouseButtonDblClick) {
        choosePhoto();
        // The double-click is consumed so that the label does nothing further with it.
        return true;
    }
    return TFBaseCom::eventFilter(watched, event);
}

void TFBaseEmployee::sbt_QuitClick()
{
    close();
}

bool TFBaseEmployee::closingSteps()
{
    // Typed changes are not lost without a word when the window closes.
    if (!settlePendingChanges())
        return false;
    // Sent only after the changes are settled; the window tag tells the main window which child
    // closed.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}

