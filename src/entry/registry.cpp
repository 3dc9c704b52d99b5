/*
 * Registers every form the module can open, in two tables: one for forms shown modally through
 * openBase and one for forms shown as child windows through openFrmBase. Each entry pairs a class
 * name and caption with a create function that makes a new form of that class. An entry may add a
 * prepare step that receives the host's int argument and text, and the warnings entry adds a test
 * of whether to show at all. The form, editor and warnings helpers build these entries, so the
 * type made by create and the casts in prepare always agree. Both tables are function statics,
 * built on first use.
 */
#include "formregistry.h"

#include "dictionaries/Ubasedkuan.h"
#include "dictionaries/Ubasededitbank.h"
#include "dictionaries/Ubasededitcapitaladdway.h"
#include "dictionaries/Ubasededitcapitalreduceway.h"
#include "dictionaries/Ubasededitcapitalusestate.h"
#include "dictionaries/Ubasededitclienttype.h"
#include "dictionaries/Ubasededitdepartment.h"
#include "dictionaries/Ubasededitdiscount.h"
#include "dictionaries/Ubasededitditclass.h"
#include "dictionaries/Ubasededitinoutstoretype.h"
#include "dictionaries/Ubasededitkuanway.h"
#include "dictionaries/Ubasededitlsfd.h"
#include "dictionaries/Ubasededitstore.h"
#include "dictionaries/Ubasededittank.h"
#include "dictionaries/Ubasededitvendortype.h"
#include "dictionaries/Ubasetreearea.h"
#include "dictionaries/Ubasetreecapitaltype.h"
#include "dictionaries/Ubasetreecashsubject.h"
#include "dictionaries/Ubasetreefateitem.h"
#include "dictionaries/Ubasetreegoodstype.h"
#include "dictionaries/Ubasetreestandy.h"
#include "dictionaries/Ubasetreeviptype.h"
#include "employees/Ubaseemployee.h"
#include "goods/Ubaseeditgoodsprice.h"
#include "goods/Ubaseinfgoods.h"
#include "goods/Ubaseingoodstz.h"
#include "goods/Ubaselistgoods.h"
#include "goods/Ubaseselectgoodstype.h"
#include "goods/Ubaseunit.h"
#include "members/Ubasecreatevip.h"
#include "members/Ubaseinfposvip.h"
#include "members/Ubaseposviplist.h"
#include "members/Ubaseposviplistvarden.h"
#include "members/Ubaseposviprecord.h"
#include "members/Ubaseposviprecordgoods.h"
#include "members/Ubaseposviprecorduse.h"
#include "members/Ubasevipbirthday.h"
#include "members/Ubasevipcard.h"
#include "members/Ubasevipcz.h"
#include "members/Ubasevipczope.h"
#include "members/Ubasevipeditpwd.h"
#include "members/Ubasevipfind.h"
#include "members/Ubasevipinitcard.h"
#include "members/Ubasevipset.h"
#include "partners/Ubaseinfclient.h"
#include "partners/Ubaseinfvender.h"
#include "partners/Ubaselistclient.h"
#include "partners/Ubaselistvendor.h"
#include "pos/Ubasededitclasstimes.h"
#include "pos/Ubasededitmachine.h"
#include "pos/Ubasededitposoperator.h"
#include "pos/Ubaseposclassmoney.h"
#include "pos/Ubaseposendday.h"
#include "pos/Ubaseposgathway.h"
#include "pos/Ubasesetposstore.h"
#include "promotions/Ubasesalespromotion.h"
#include "scales/Ubasedzcset.h"
#include "scales/Ubaselinkdzc.h"
#include "stock/Ubasecapitaladd.h"
#include "stock/Ubasecapitaldepreciation.h"
#include "stock/Ubasecapitalredure.h"
#include "stock/Ubaseinfcapital.h"
#include "stock/Ubaselistcapital.h"
#include "stock/Ubaseinitstore.h"
#include "stock/Ubasestoresum.h"
#include "stock/Ubasecollect.h"
#include "stock/Ubaseycjg.h"
#include "stock/Ubaseywtc.h"
#include "stock/Ufrmstorecheckprint.h"

namespace pk {

namespace {

// Class names are ASCII and read as Latin-1, while captions are UTF-8 literals, so the two fields
// are converted differently. The create lambda captures nothing and makes a fresh,
// default-constructed Form with no parent on each call.
template <typename Form>
FormEntry form(const char *className, const char *caption)
{
    FormEntry entry;
    entry.className = QString::fromLatin1(className);
    entry.caption = QString::fromUtf8(caption);
    entry.create = [] { return new Form; };
    return entry;
}

// Builds the same entry and adds a prepare step that receives the created form, the host's int
// argument and its text. The step is moved in, so callers pass a temporary lambda.
template <typename Form>
FormEntry form(const char *className, const char *caption, std::function<void(TFBase *, int, const QString &)> prepare)
{
    FormEntry entry = form<Form>(className, caption);
    entry.prepare = std::move(prepare);
    return entry;
}

// The record editors opened by the host name no record: they open for a new one.
template <typename Editor>
FormEntry editor(const char *className, const char *caption)
{
    // This prepare step ignores both the argument and the text, so an editor registered this way
    // always opens empty, whatever the host passes.
    return form<Editor>(className, caption, [](TFBase *f, int, const QString &) {
        // The cast holds because create and prepare are both made from the same Editor type in
        // this one call.
        auto *e = static_cast<Editor *>(f);
        // The mode is set first so that OpenData runs with New already in place.
        e->setOpenMode(TFBaseInf::New);
        e->OpenData();
    });
}

// The warning form opens without rights; run with 999 (at the host's start) it shows itself
// only when it has something to say.
FormEntry warnings()
{
    // Built with the plain helper and then adjusted; this is the only entry in either table marked
    // withoutRights.
    FormEntry entry = form<TFBaseYCJG>("TFBaseYCJG", "异常警告");
    entry.withoutRights = true;
    // The form is shown only when this returns true, and the form's own readWarnings supplies that
    // answer.
    entry.showOnlyWhenNeeded = [](TFBase *f) { return static_cast<TFBaseYCJG *>(f)->readWarnings(); };
    return entry;
}

} // namespace

// Forms opened modally through openBase, in the order the names are tested.
const FormTable &modalForms()
{
    // Built once on the first call. Five entries read arg through a prepare step. The rest ignore
    // the host's argument and text, and that includes the three editors, which always open new.
    static const FormTable table{
        form<TFBaseDEditBank>("TFBaseDEditBank", "帐户资料"),
        form<TFBaseVIPSet>("TFBaseVIPSet", "储值卡设置"),
        form<TFBasePosGathWay>("TFBasePosGathWay", "收银收款方式统计"),
        // arg: the Aut_ID of a member whose card is found at once; 0 (the menu's) names none.
        form<TFBaseVIPFind>("TFBaseVIPFind", "储值卡查询",
                            [](TFBase *f, int arg, const QString &) { static_cast<TFBaseVIPFind *>(f)->setMemberKey(arg); }),
        // arg: the Aut_ID of the member to open; 0 (the menu's) opens for a new member.
        form<TFBaseInfPosViP>("TFBaseInfPosViP", "会员资料",
                              [](TFBase *f, int arg, const QString &) {
                                  // Traced: arg 42 opens member 42 for editing, while arg 0 or any
                                  // negative opens a new member. The key is set to arg in both
                                  // cases, so a new member gets key 0.
                                  auto *member = static_cast<TFBaseInfPosViP *>(f);
                                  member->setOpenMode(arg > 0 ? TFBaseInf::Edit : TFBaseInf::New);
                                  member->setRecordKey(arg);
                                  // OpenData comes last, once both the mode and the key are set.
                                  member->OpenData();
                              }),
        form<TFBaseVIPCard>("TFBaseVIPCard", "储值卡关联会员账号"),
        // arg: the Aut_ID of a member whose card is found at once; 0 (the menu's) names none.
        form<TFBaseVIPCZ>("TFBaseVIPCZ", "储值卡充值",
                          [](TFBase *f, int arg, const QString &) { static_cast<TFBaseVIPCZ *>(f)->setMemberKey(arg); }),
        form<TFBaseVIPCZope>("TFBaseVIPCZope", "批量充值操作"),
        form<TFBaseVIPInitCard>("TFBaseVIPInitCard", "卡初始化"),
        form<TFBaseCreateVIP>("TFBaseCreateVIP", "批量生成会员卡"),
        form<TFBaseVIPEditPWD>("TFBaseVIPEditPWD", "修改口令(口令默认是空值)"),
        form<TFBasePosVIPListVarden>("TFBasePosVIPListVarden", "Varden卡写卡操作"),
        form<TFBaseDEditLSFD>("TFBaseDEditLSFD", "连锁分店"),
        form<TFBaseDEditTank>("TFBaseDEditTank", "专柜资料"),
        form<TFBaseDEditDepartment>("TFBaseDEditDepartment", "部门资料"),
        form<TFBaseDEditKuanWay>("TFBaseDEditKuanWay", "收付款方式"),
        form<TFBaseDEditCapitalAddWay>("TFBaseDEditCapitalAddWay", "资产增加方式"),
        form<TFBaseDEditCapitalReduceWay>("TFBaseDEditCapitalReduceWay", "资产减少方式"),
        form<TFBaseDEditCapitalUseState>("TFBaseDEditCapitalUseState", "资产使用类别"),
        form<TFBaseDEditClientType>("TFBaseDEditClientType", "客户类型"),
        form<TFBaseDEditDiscount>("TFBaseDEditDiscount", "折扣资料"),
        form<TFBaseDEditDitClass>("TFBaseDEditDitClass", "字典类别"),
        form<TFBaseDEditStore>("TFBaseDEditStore", "仓库资料"),
        form<TFBaseDEditVendorType>("TFBaseDEditVendorType", "供应商类型"),
        form<TFBaseDEditInOutStoreType>("TFBaseDEditInOutStoreType", "出入库方式"),
        form<TFBaseDKuan>("TFBaseDKuan", "款库支项字典",
                          [](TFBase *f, int arg, const QString &) { static_cast<TFBaseDKuan *>(f)->showPage(arg); }),
        form<TFBaseEmployee>("TFBaseEmployee", "员工资料"),
        editor<TFBaseInfCapital>("TFBaseInfCapital", "资产资料"),
        editor<TFBaseInfClient>("TFBaseInfClient", "客户资料编辑"),
        editor<TFBaseInfVender>("TFBaseInfVender", "供应商资料"),
        form<TFBaseTreeArea>("TFBaseTreeArea", "地区资料"),
        form<TFBaseTreeVIPType>("TFBaseTreeVIPType", "会员分类"),
        form<TFBaseTreeCashSubject>("TFBaseTreeCashSubject", "现金流量项目"),
        form<TFBaseTreeStandy>("TFBaseTreeStandy", "库存货位"),
        form<TFBaseTreeCapitalType>("TFBaseTreeCapitalType", "固定资产类别"),
        form<TFBaseTreeFateItem>("TFBaseTreeFateItem", "费用项目类别"),
        form<TFBaseTreeGoodsType>("TFBaseTreeGoodsType", "货品类型"),
        form<TFBaseUnit>("TFBaseUnit", "数据字典编辑"),
        form<TFBaseCapitalDepreciation>("TFBaseCapitalDepreciation", "资产计提折旧"),
        // arg 2 opens for a new item; any other arg is the Aut_ID of the item to open (the
        // menu's 0 names none: a new item too).
        form<TFBaseInfGoods>("TFBaseInfGoods", "货品资料",
                             [](TFBase *f, int arg, const QString &) {
                                 // Here the int arg is compared directly with the value of
                                 // TFBaseInf::New.
                                 auto *goods = static_cast<TFBaseInfGoods *>(f);
                                 // Traced: an arg equal to TFBaseInf::New (the 2 of the comment
                                 // above) or any arg up to 0 opens a new item. Any other arg, such
                                 // as 57, opens item 57 for editing.
                                 goods->setOpenMode(arg == TFBaseInf::New || arg <= 0 ? TFBaseInf::New : TFBaseInf::Edit);
                                 // The key is set in every case, so a new item also receives arg
                                 // as its key, for example 2 or 0.
                                 goods->setRecordKey(arg);
                                 goods->OpenData();
                             }),
        form<TFBaseSelectGoodsType>("TFBaseSelectGoodsType", "选择类型"),
        form<TFBaseDZCSet>("TFBaseDZCSet", "电子称设置"),
        form<TFBaseSetPosStore>("TFBaseSetPosStore", "设置POS仓库"),
        form<TFBaseDEditPOSOperator>("TFBaseDEditPOSOperator", "收银员"),
        form<TFBaseDEditClassTimes>("TFBaseDEditClassTimes", "班次资料"),
        form<TFBaseDEditMachine>("TFBaseDEditMachine", "POS机器"),
        form<TFBasePOSEndDay>("TFBasePOSEndDay", "零售日结"),
        form<TFBaseYWTC>("TFBaseYWTC", "业务员提成设置"),
    };
    return table;
}

// Forms opened as child windows through openFrmBase, in the order the names are tested.
const FormTable &windowForms()
{
    // Built once on the first call. TFBaseEmployee is registered here as well as in the modal
    // table, each entry with its own create. Only TFBaseEditGoodsPrice reads the host's text, and
    // the warnings entry comes last.
    static const FormTable table{
        form<TFBaseListClient>("TFBaseListClient", "客户资料"),
        form<TFBaseLinkDZC>("TFBaseLinkDZC", "生鲜货品"),
        form<TFBaseListVendor>("TFBaseListVendor", "供应商资料"),
        form<TFBaseListGoods>("TFBaseListGoods", "货品资料"),
        form<TFBasePosVIPList>("TFBasePosVIPList", "会员资料"),
        form<TFBasePosVIPRecord>("TFBasePosVIPRecord", "会员积分规则"),
        form<TFBasePosVIPRecordGoods>("TFBasePosVIPRecordGoods", "积分赠品设置"),
        form<TFBasePosVIPRecordUse>("TFBasePosVIPRecordUse", "会员积分处理"),
        // text1 "Time": the sheet of time-limited prices.
        form<TFBaseEditGoodsPrice>("TFBaseEditGoodsPrice", "商品改价",
                                   [](TFBase *f, int, const QString &mode) { static_cast<TFBaseEditGoodsPrice *>(f)->setMode(mode); }),
        form<TFBaseInGoodsTZ>("TFBaseInGoodsTZ", "商品进货台帐"),
        form<TFBaseListCapital>("TFBaseListCapital", "资产清单"),
        form<TFBaseCapitalAdd>("TFBaseCapitalAdd", "资产增加"),
        form<TFBaseCapitalRedure>("TFBaseCapitalRedure", "资产减少"),
        form<TFBaseCollect>("TFBaseCollect", "基础资料"),
        form<TFBaseSalesPromotion>("TFBaseSalesPromotion", "购物券登记"),
        form<TFBaseEmployee>("TFBaseEmployee", "员工资料"),
        form<TFBaseVIPBirthday>("TFBaseVIPBirthday", "会员生日提醒"),
        form<TFBasePosClassMoney>("TFBasePosClassMoney", "班次收银帐"),
        form<TFBaseInitStore>("TFBaseInitStore", "初始库存"),
        form<TFBaseStoreSum>("TFBaseStoreSum", "货品库存量"),
        form<TFrmStoreCheckPrint>("TFrmStoreCheckPrint", "打印盘点货品"),
        warnings(),
    };
    return table;
}

} // namespace pk
