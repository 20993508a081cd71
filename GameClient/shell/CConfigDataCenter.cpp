// The image id map's holder: read on Create or on the first lookup.
#include "GameClient/shell/CConfigDataCenter.h"

const SImgIDMapFileName_Info* CConfigDataCenter::GetImgIDMapFileName(int32_t id) {
    if (!m_bTried) Create();
    return m_ImgIDMapFileNameConfig.GetImgIDMapFileName(id);
}

bool CConfigDataCenter::Create() {
    m_bTried = true;
    return m_ImgIDMapFileNameConfig.Create();
}

void CConfigDataCenter::resetForTests() {
    m_ImgIDMapFileNameConfig = CImgIDMapFileNameConfig();
    m_bTried = false;
}
