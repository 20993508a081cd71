// Registration of the subsystems' screens and layout elements (see the header).
#include "GameClient/shell/ClientSubsystems.h"

#include "GameClient/anim/AnimElementBuilders.h"
#include "GameClient/containers/ContainerElementBuilders.h"
#include "GameClient/sdk/SdkScreens.h"
#include "GameClient/update/UpdateScreens.h"

void registerClientSubsystems() {
    registerUpdateScreens();
    registerSdkScreens();
    registerContainerElements();
    registerAnimElements();
}
