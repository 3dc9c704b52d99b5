/*
 * Lists the fresh goods, filtered by use (all, in use, stopped) and by a grouping tree chosen with
 * radio buttons. It adds scale commands beside the list: export of the goods rows to a PLU file,
 * and starting an external program for one of four scale makes. The list frame's "new" command is
 * turned into opening the scale settings, and goods are added through a separate "新增" command. How
 * rows are exported depends on the stored scale type: fixed layouts are written directly, while
 * the user-defined type goes through TFBaseDZCOut with the layout from the format database.
 */
#include "Ubaselinkdzc.h"

#include "Ubasedzcout.h"

#include "services/goods/goodsbook.h"
#include "services/scales/scaleformatdatabase.h"
#include "services/stock/stockrows.h"

#include "framework/fieldpanel.h"
#include "framework/tfbaseinf.h"

#include "core/database.h"
#include "core/scales/plufile.h"
#include "core/scales/scalesettings.h"
#include "entry/formregistry.h"
#include "host/hostservices.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString ViewName = QStringLiteral("vwm_GreenGoodsList");
const QString GoodsEditor = QStringLiteral("TFBaseInfGoods");

// The goods list's statement narrowed to fresh goods; the use condition stands where the
// goods list keeps its stop condition.
QString freshGoodsStatement(TFBaseLinkDZC::Use use)
{
    // Each use adds one condition to the join with the goods types. Any other value adds none,
    // which lists every fresh goods item.
    const QString useCondition = use == TFBaseLinkDZC::Use::InUse  ? QStringLiteral(" and G.isStop=0")
                               : use == TFBaseLinkDZC::Use::Stopped ? QStringLiteral(" and G.isStop=1")
                                                                    : QString();
    return QStringLiteral(" SELECT G.*, T.Name AS TypeName, V.V_Name, GE.Name AS GreenName,  CW.Name AS CalcWayName,SD.Name AS StandyName  "
                          "FROM B_Goods G Inner JOIN  B_GoodsType T ON G.TypeID = T.TypeID%1 and G.GG_ID=%2 "
                          "LEFT OUTER JOIN  B_Greenness GE ON G.GG_ID = GE.GG_ID LEFT OUTER JOIN  B_CalcWay CW ON G.Cal_ID = CW.Cal_ID "
                          "LEFT OUTER JOIN  B_Vendor V ON G.V_ID = V.V_ID LEFT OUTER JOIN  B_Standy SD ON G.S_ID = SD.S_ID ")
        .arg(useCondition)
        .arg(FreshGoodsClass);
}

// The groupings of the filter tree.
struct Grouping
{
    // Text of the grouping's radio button.
    QString caption;
    // Table the tree's nodes are read from.
    QString table;
    // Column of that table that identifies a node.
    QString codeColumn;
    CategoryCaption nodeCaption;
    // Goods column compared with the chosen node's code, when filtering the list.
    QString filterColumn;
};

const QList<Grouping> &groupings()
{
    static const QList<Grouping> list{
        {QStringLiteral("类型"), QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"),
         {{QStringLiteral("tNo"), QStringLiteral("Name")}, QStringLiteral("[%1]-%2")}, QStringLiteral("G.TypeID")},
        {QStringLiteral("规格"), QStringLiteral("B_Goods"), QStringLiteral("G_UnitRate"), {{QStringLiteral("G_UnitRate")}}, QStringLiteral("G.G_UnitRate")},
        {QStringLiteral("单位"), QStringLiteral("B_Goods"), QStringLiteral("G_Unit"), {{QStringLiteral("G_Unit")}}, QStringLiteral("G.G_Unit")},
        {QStringLiteral("专柜"), QStringLiteral("B_Tank"), QStringLiteral("Tank"), {{QStringLiteral("TName")}}, QStringLiteral("G.Tank")},
        {QStringLiteral("供应商"), QStringLiteral("B_Vendor"), QStringLiteral("V_ID"), {{QStringLiteral("V_Name")}}, QStringLiteral("G.V_ID")},
        {QStringLiteral("货位"), QStringLiteral("B_Standy"), QStringLiteral("S_ID"), {{QStringLiteral("Name")}}, QStringLiteral("G.S_ID")},
    };
    return list;
}

// Radio buttons in a row (or rows of `perRow`), the first one `checked` chosen; `chosen`
// is told the index of the button the user picks.
QWidget *radioChoice(QWidget *parent, const QString &name, const QStringList &captions, int checked, int perRow,
                     const std::function<void(int)> &chosen)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(4, 2, 4, 2);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i));
        radio->setChecked(i == checked);
        group->addButton(radio, i);
        // Buttons fill the grid row by row. With perRow 3, button 4 goes to row 1, column 1.
        grid->addWidget(radio, i / perRow, i % perRow);
    }
    // The button's id is its index in captions, and that id is what reaches chosen.
    QObject::connect(group, &QButtonGroup::idClicked, box, chosen);
    return box;
}

} // namespace

TFBaseLinkDZC::TFBaseLinkDZC(QWidget *parent)
    : TFBaseList(parent)
{
    setWindowTitle(QStringLiteral("生鲜货品"));
    // The list starts with goods in use, matching the radio button checked at index 1 below.
    setList(ViewName, freshGoodsStatement(Use::InUse), QStringLiteral("B_Goods"), GoodsEditor);
    setCostColumns({QStringLiteral("G_Price"), QStringLiteral("G_LastPrice")});
    setRelocateColumn(QStringLiteral("G_ID"));
    setOrderColumn(QStringLiteral("G.G_ID"));

    // The frame's new button opens the scale settings here; goods are added with "新增".
    if (auto *add = findChild<QAction *>(QStringLiteral("sbt_Add"))) {
        add->setText(QStringLiteral("电子称设置"));
        add->setToolTip(QStringLiteral("电子称设置"));
    }
    // The menu item's caption keeps its F2 shortcut text, so the shortcut now stands for the scale
    // settings.
    if (auto *add = findChild<QAction *>(QStringLiteral("pm_Add")))
        add->setText(QStringLiteral("电子称设置                F2"));
    addCommand({QStringLiteral("新增"), QStringLiteral("新增货品"), QStringLiteral("新增货品"), QStringLiteral("NewGoods"), right::Add, {},
                QStyle::SP_FileIcon},
               [this] { sbt_NewGoodsClick(); });
    // The scale commands stand in the bar above the rows (and in the menu), the frame's
    // tool bar being full.
    auto *scaleTools = new QToolBar;
    scaleTools->setObjectName(QStringLiteral("tb_Scales"));
    scaleTools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    scaleTools->setIconSize(QSize(16, 16));
    // Takes the action out of every tool bar that holds it and adds it to the scale bar. Holders
    // that are not tool bars, such as the menu, keep it.
    const auto moveToScaleTools = [scaleTools](QAction *tool) {
        for (QObject *holder : tool->associatedObjects()) {
            if (auto *bar = qobject_cast<QToolBar *>(holder))
                bar->removeAction(tool);
        }
        scaleTools->addAction(tool);
    };
    moveToScaleTools(addCommand({QStringLiteral("导出电子称数据格式"), QStringLiteral("导出电子称数据格式"), QStringLiteral("导出电子称数据格式"),
                                 QStringLiteral("OutPlu"), right::Export, {}, QStyle::SP_DialogSaveButton},
                                [this] { sbt_OutPluClick(); })
                         .tool);
    m_linkMenu = new QMenu(this);
    m_linkMenu->setObjectName(QStringLiteral("pm_LinkScale"));
    const QStringList scales{QStringLiteral("连接寺岗秤"), QStringLiteral("连接托利多"), QStringLiteral("连接顶尖"), QStringLiteral("连接大华")};
    for (int i = 0; i < scales.size(); ++i) {
        QAction *item = m_linkMenu->addAction(scales.at(i));
        item->setObjectName(QStringLiteral("pm_Link%1").arg(i + 1));
        // Menu items are numbered from 1, so the four makes give linkProgram the numbers 1 to 4.
        connect(item, &QAction::triggered, this, [this, number = i + 1] { linkScale(number); });
    }
    QAction *link = addCommand({QStringLiteral("直联电子秤"), QStringLiteral("直联电子秤"), QString(), QStringLiteral("LinkScale"), 0, {},
                                QStyle::SP_ComputerIcon},
                               [this, scaleTools] {
                                   // The menu of scale makes pops up at the scale bar's button for
                                   // the sbt_LinkScale action.
                                   host().poMenu(m_linkMenu, scaleTools->widgetForAction(findChild<QAction *>(QStringLiteral("sbt_LinkScale"))));
                               })
                        .tool;
    moveToScaleTools(link);

    // Above the rows: what the list holds, the scale commands, and which goods by their use.
    auto *bar = new QWidget;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("只显示生鲜货品"));
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    caption->setStyleSheet(QStringLiteral("background: #2f6f9f; color: white; font-weight: bold; padding: 3px 8px;"));
    barLayout->addWidget(caption, 1);
    barLayout->addWidget(scaleTools);
    barLayout->addWidget(radioChoice(this, QStringLiteral("rg_Use"), {QStringLiteral("全部"), QStringLiteral("使用"), QStringLiteral("停用")}, 1,
                                     3, [this](int index) { showUse(Use(index)); }));
    listLayout()->insertWidget(0, bar);

    QStringList captions;
    for (const Grouping &g : groupings())
        captions << g.caption;
    filterLayout()->insertWidget(0, radioChoice(this, QStringLiteral("rg_Group"), captions, 0, 3, [this](int index) { group(index); }));

    // The list is loaded first, and then the tree is built for the first grouping, which is
    // checked in rg_Group.
    Load(ViewName, {});
    group(0);
}

QString TFBaseLinkDZC::linkProgram(int number)
{
    // The program sits under the system path. Number 2 gives DZC/F2/NelDZC there.
    return QDir(host().asSysPath()).filePath(QStringLiteral("DZC/F%1/NelDZC").arg(number));
}

void TFBaseLinkDZC::showUse(Use use)
{
    // Only the use condition changes. The view, table, editor and the rest of the statement stay
    // as set in the constructor.
    setList(ViewName, freshGoodsStatement(use), QStringLiteral("B_Goods"), GoodsEditor);
    reload();
}

void TFBaseLinkDZC::group(int index)
{
    // An index outside the list falls back to the first grouping, for example index 9 builds the
    // tree by goods type.
    const Grouping &g = groupings().value(index, groupings().first());
    setTreeTable(g.table);
    BuildTree(g.codeColumn, g.nodeCaption, g.filterColumn);
}

void TFBaseLinkDZC::OpenRecord(const QString &viewName, int mode)
{
    // The frame's New mode means the scale settings here. Edit and the other modes still go to the
    // goods editor.
    if (mode == TFBaseInf::New)
        openScaleSettings();
    else
        TFBaseList::OpenRecord(viewName, mode);
}

void TFBaseLinkDZC::openScaleSettings()
{
    const QString settingsClass = QStringLiteral("TFBaseDZCSet");
    if (host().checkRight(settingsClass, secondaryRightsRef()))
        return;
    // A null form, when none can be created under that class name, just ends the command.
    std::unique_ptr<TFBase> form(createModalForm(settingsClass));
    if (!form)
        return;
    // The settings form gets the secondary rights, not this list's own rights.
    form->setRights(secondaryRights());
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
}

void TFBaseLinkDZC::sbt_NewGoodsClick()
{
    openEditor(GoodsEditor, TFBaseInf::New);
    host().WriteLog(formClass(), 1);
}

void TFBaseLinkDZC::sbt_DeleteClick()
{
    // Without a current row there is nothing to delete, and no message is shown.
    if (!m_query.isOpen() || m_query.isEmpty() || m_query.currentRow() < 0)
        return;
    const QString goodsId = m_query.value(u"G_ID").toString();
    try {
        // A goods item that still holds stock is refused before any deletion is tried. A failing
        // check is reported and also stops the deletion.
        if (StockRows(host().DBCon()).goodsHoldsStock(goodsId)) {
            showFieldError(this, StockRows::GoodsHoldsStock);
            return;
        }
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The id is read before the check and captured by value, so the removal acts on the goods the
    // check was made for.
    deleteCurrentRow([goodsId] { return GoodsBook(host().DBCon()).remove(goodsId); });
}

void TFBaseLinkDZC::sbt_OutPluClick()
{
    std::optional<ScaleSettings> stored;
    try {
        stored = ScaleSettings::read(host().DBCon());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // With no stored settings, the default settings decide the type, the file filter and the code
    // length.
    const ScaleSettings settings = stored.value_or(ScaleSettings::defaults());
    if (settings.scaleType == ScaleSettings::UserDefinedType) {
        exportInUserLayout();
        return;
    }
    const std::optional<FileChoice> file =
        host().getSaveFileName(QStringLiteral("导出电子称数据格式"), PluFileFilter, pluFilterOfScaleType(settings.scaleType), this);
    if (!file || file->path.trimmed().isEmpty())
        return;
    // A filter index that maps to no layout falls back to tab-separated fields.
    const PluLayout layout = pluLayoutOfFilter(file->filterIndex).value_or(PluLayout::TabFields);
    // The path gets the layout's extension, and the success message shows this final path.
    const QString path = withPluExtension(file->path, layout);
    // The rows are read without the window taking any event meanwhile, so that nothing can
    // sort, filter or reload them halfway.
    const PluExport result = writePluFile(m_query, layout, settings.codeLength, path);
    if (!result.written) {
        showFieldError(this, result.refusal);
        return;
    }
    host().showMessage(QStringLiteral("导出资料成功 路径") + path, QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBaseLinkDZC::exportInUserLayout()
{
    // The layout is read from its saved file, so unsaved changes on the scale settings page are
    // not used here, unlike that page's test export.
    ScaleFormatDatabase::Opening format = ScaleFormatDatabase::openIn(host().asSysPath());
    if (!format.database) {
        showFieldError(this, format.message);
        return;
    }
    UserPluLayout layout;
    try {
        layout = format.database->layout();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    auto out = std::make_unique<TFBaseDZCOut>();
    out->setRights(rights());
    // The export window is given the list's own dataset, so it writes exactly the rows currently
    // listed, in their current filter and order.
    out->setGoods(&m_query);
    out->setLayout(layout);
    // The window is modal and exec blocks, so the list cannot reload m_query while the export
    // reads it.
    out->setWindowModality(Qt::ApplicationModal);
    out->exec();
}

void TFBaseLinkDZC::linkScale(int number)
{
    const QString program = linkProgram(number);
    // When the program cannot be started, the error names the path in the platform's native
    // separators.
    if (!host().startProgram(program))
        showFieldError(this, QStringLiteral("没有找到电子秤连接程序：") + QDir::toNativeSeparators(program));
}
