// CConfigDataCenter: the global client's holder of the image id map. The map is read from
// "imgidfile.xml" when Create is called, or else on the first lookup: by then the update has put
// the current resources in place, and start-up reads no file that nothing may ever ask for.
// Main thread.
#pragma once

#include "GameClient/shell/CImgIDMapFileNameConfig.h"

class CConfigDataCenter {
public:
    CConfigDataCenter() = default;
    // The record of `id`, reading the map first when it was not read yet; null when none.
    virtual const SImgIDMapFileName_Info* GetImgIDMapFileName(int32_t id);
    virtual ~CConfigDataCenter() = default;

    // Adds the images of "imgidfile.xml" to the map (see CImgIDMapFileNameConfig::Create).
    bool Create();

    // Test hook: forgets the map and that it was read.
    void resetForTests();

private:
    CImgIDMapFileNameConfig m_ImgIDMapFileNameConfig;
    bool m_bTried = false;  // Create ran (whatever its result): a lookup does not read the file again
};
