#pragma once

#include "framework/tfbaselist.h"

class QMenu;

// "生鲜货品": the fresh goods, sold by weight over label-printing scales. Writes the
// listed rows, in their order on screen, as a PLU file for loading into the scales, starts
// a scale's link program, and opens the scale settings from the frame's new button.
class TFBaseLinkDZC : public TFBaseList
{
    Q_OBJECT

public:
    explicit TFBaseLinkDZC(QWidget *parent = nullptr);

    // Which fresh goods are listed: all of them, those in use (the default), or the stopped ones.
    enum class Use { All, InUse, Stopped };
    void showUse(Use use);

    // The link programs, numbered as their folders "DZC/F1" ... "DZC/F4".
    static QString linkProgram(int number);

public Q_SLOTS:
    // The frame's new button opens the scale settings; the other modes the goods record.
    void OpenRecord(const QString &viewName, int mode) override;
    void sbt_DeleteClick() override;
    // "新增": a new goods item in the goods record.
    void sbt_NewGoodsClick();
    // "导出电子称数据格式".
    void sbt_OutPluClick();
    // "连接寺岗秤" 1, "连接托利多" 2, "连接顶尖" 3, "连接大华" 4.
    void linkScale(int number);

private:
    void group(int index);
    void openScaleSettings();
    void exportInUserLayout();

    QMenu *m_linkMenu = nullptr;
};
