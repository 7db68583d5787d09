#pragma once
// Tests: the item tool tips' procedures that open while the scope lives;
// the ones before come back at its end.

#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

class CItemToolTipProcsScope {
public:
    explicit CItemToolTipProcsScope(const Ui::ToolTip::ItemToolTipProcs& procs)
        : m_saved(Ui::ToolTip::ItemToolTipGetProcs()) {
        Ui::ToolTip::ItemToolTipRegisterProcs(procs);
    }
    ~CItemToolTipProcsScope() { Ui::ToolTip::ItemToolTipRegisterProcs(m_saved); }
    CItemToolTipProcsScope(const CItemToolTipProcsScope&) = delete;
    CItemToolTipProcsScope& operator=(const CItemToolTipProcsScope&) = delete;

private:
    Ui::ToolTip::ItemToolTipProcs m_saved;
};
