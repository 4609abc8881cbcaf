#include "core/MessageText.h"

#include "core/CQV_MdlMsgbox.h"

namespace qv {

int ShowMessageText(const MessageText& text, const char* line2) {
    CQV_MdlMsgbox box;
    box.m_strMessage[0] = text.line1;
    box.m_strMessage[1] = line2 ? line2 : text.line2;
    for (int i = 0; i < text.buttonCount; ++i)
        box.m_strButton[i] = text.buttons[i];
    box.m_strTitle = text.title;
    box.m_nButtonCount = text.buttonCount;
    box.m_nDefaultButton = text.defaultButton;
    return box.DoModal();
}

} // namespace qv
