// Everything the generated client binding needs to see: the headers of the bound classes.
// Each subsystem's header list is kept in its own section.
#pragma once

// shell
#include "GameClient/binding/GameParameterScriptForms.h"
#include "GameClient/binding/ShellScriptForms.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/SGameParameter.h"
#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/scene/Sprite.h"
using engine::Ref;
using engine::Size;
using engine::Sprite;

// net
#include "GameClient/binding/NetScriptForms.h"
#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/net/FileData.h"
#include "GameClient/net/IClientSocketSink.h"

// ui
#include "GameClient/binding/UiScriptForms.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/IWndMgr.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

// text
#include "GameClient/ui/Selection.h"
#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabelEx.h"
#include "engine/scene/TextFieldTTF.h"
