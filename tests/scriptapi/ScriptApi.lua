-- The script API the game's scripts are written against, listed by hand from the API reference:
-- every class with its base, its functions in registration order, variables, hooks and constants,
-- the globals, the typed scalars and the type names without class tables. It is kept apart from the
-- .pkg files on purpose: a name missing or misplaced there shows up here as a failure.
--
-- Class fields:
--   base       script name of the base class table; false for none
--   standard   new, new_local, the call form and delete; "nodelete" for all but delete
--   statics    functions called on the class table (everything else is called on an object)
--   functions  in registration order, hooks last (hooks are the engine's own callback names)
--   variables  name = "rw" | "r"
--   constants  name = value, kept in the class table
--   live, dead code returning a live object / a script value whose native object is gone
--   captions   functions that typeset their text (given 64 KB, not 1 MB, in the hostile calls)
local A = {}

local WINDOW_TOUCH = { "OnTouchBegan", "OnTouchMove", "OnTouchEnded", "OnTouchCancelled" }
local function list(...)
    local out = {}
    for _, part in ipairs({ ... }) do
        if type(part) == "table" then
            for _, name in ipairs(part) do out[#out + 1] = name end
        else
            out[#out + 1] = part
        end
    end
    return out
end

local VIEW_COMMON = {
    "viewWithViewSize", "initWithViewSize", "setContentOffset", "getContentOffset",
    "setContentOffsetInDuration", "setZoomScale", "getZoomScale", "setZoomScaleInDuration",
    "minContainerOffset", "maxContainerOffset", "isNodeVisible", "isDragging", "isTouchMoved",
    "isBounceable", "setBounceable", "getViewSize", "setViewSize", "getContainer", "setContainer",
    "getDirection", "setDirection", "getDelegate", "setDelegate", "updateInset",
    "isClippingToBounds", "setClippingToBounds", "UpdateContenSize", "addNodeToContainer",
    "scrollTheView", "getCellHeight", "getCellSpace", "setCellSpace", "setBroll",
}
-- Initialisation, plain creation, pausing and resuming, touch enabling, content size, visiting,
-- child insertion.
local VIEW_HOOKS = { "init", "pause", "resume", "setTouchEnabled", "setContentSize", "visit", "addChild" }
local LABEL_TEXT = {
    "GetFontName", "SetFontName", "GetFontSize", "SetFontSize", "GetDimensions", "SetDimensions",
    "SetHorizontal", "GetHorizontal", "SetVertical", "GetVertical", "SetFontColor", "GetFontColor",
}
local WM_FUNCTIONS = {
    "CreateDesktop", "CreateWnd", "GetDesktop", "CloseWnd", "OnMessage", "OnEvent", "ShowWnd",
    "IsWindowOpened",
}

local CAPTIONS = { "SetWindowText", "setString" }

-- Made with the call form, so the collector deletes them when the test drops them.
local function made(class) return "return " .. class .. "()" end
local function deleted(class) return "local o = " .. class .. ":new(); o:delete(); return o" end

A.classes = {
    { name = "XWindow", base = "Node", standard = true,
      functions = list("SetWindowPos", "GetWindowRect", "SetBackGroundBitmap", "GetBackGroundBitmap",
          "SetWindowText", "GetWindowText", "GetWindowType", "IsTransparent", "GetChildWindowFromPoint",
          "OnActivate", WINDOW_TOUCH, "OnEvent", "FindWindowByID", "FindWindow", "SetActiveWindow",
          "GetActiveWindow", "GetMainWnd", "IsMainWindow", "IsActive", "IsDesktop", "IsControl",
          "IsEnabled", "IsMask", "IsMovable", "SetWndTraits", "registerScriptTapHandler",
          "unregisterScriptTapHandler", "getScriptTapHandler", "showBorder", "setTrans",
          "draw", "cleanup"),
      live = made("XWindow"), dead = deleted("XWindow") },
    { name = "XButton", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", WINDOW_TOUCH, "SetButtonState", "SetBitmapUp",
          "SetBitmapDown", "SetBitmapDisable", "SetSimple", "setString", "getString", "setFontFile",
          "setFontName", "getButtonState", "setFontColor", "setFontSize", "setDefult", "setType",
          "getType", "setStringAlignment", "getStringAlignment"),
      captions = CAPTIONS, live = made("XButton"), dead = deleted("XButton") },
    { name = "XDesktop", base = "Layer", standard = true, statics = { "Create", "GetInstance" },
      functions = list("Create", "GetInstance", "AlignItemsVertically", "AlignItemsVerticallyWithPadding",
          "AlignItemsHorizontally", "AlignItemsHorizontallyWithPadding", "AlignItemsInColumns",
          "AlignItemsInRows", "SetHandlerPriority", "SetActiveWindow", "GetActiveWindow",
          "registerWithTouchDispatcher", "addChild", "getChildByTag", "onEnter", "onExit", "cleanup",
          "touchBegan", "touchMoved", "touchEnded", "touchCancelled"),
      live = made("XDesktop"), dead = deleted("XDesktop") },
    { name = "XMainWnd", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "OnActivate", WINDOW_TOUCH, "SetActiveWindow",
          "GetActiveWindow", "SetPlistName", "registerScriptTouchHandler", "unregisterScriptTouchHandler",
          "setTouchForever", "getTouchForever"),
      live = made("XMainWnd"), dead = deleted("XMainWnd") },
    { name = "IWndMgr", base = "Ref", standard = false, functions = WM_FUNCTIONS,
      live = "return g_GlobalClient:GetWndMgr()" },
    { name = "CWndMgr", base = "IWndMgr", standard = true, functions = list("Create", WM_FUNCTIONS),
      live = made("CWndMgr"), dead = deleted("CWndMgr") },
    { name = "CGlobalClient", base = "IGlobalClient", standard = true,
      functions = list("GetSocketManager", "GetWndMgr", "FloatMsg", "GetFontSize", "GetSprite", "Create",
          "Connect", "GetDeskTop", "getParameter", "getStrDevice", "setChannel", "getChannel",
          "setChannelState", "getChannelState", "setUCSid", "getUCSid", "startAgen", "pay",
          "getTargetPlatform", "setUserName", "getUserName", "setUserPass", "getUserPass",
          "setApkVersion", "getApkVersion", "setProxyServerInfo", "getProxyServerInfo"),
      live = made("CGlobalClient"), dead = deleted("CGlobalClient") },
    { name = "CWndSysHelper", base = false, standard = true,
      functions = list("CreateWndSys", "GetDesktop", "CreateXWindow", "CreateGeneralWndProperty",
          "CreateMainWndProperty", "CreateStockProperty", "CreateGeneralProperty", "OnMessage",
          "GetSprite", "CloseWndSys"),
      live = made("CWndSysHelper"), dead = deleted("CWndSysHelper") },
    { name = "TiXmlNode", base = "TiXmlBase", standard = false,
      functions = list("NextSiblingElement", "delete", "FirstChildElement", "LinkEndChild"),
      constants = { TINYXML_DOCUMENT = 0, TINYXML_ELEMENT = 1, TINYXML_COMMENT = 2, TINYXML_UNKNOWN = 3,
          TINYXML_TEXT = 4, TINYXML_DECLARATION = 5, TINYXML_TYPECOUNT = 6 },
      live = "local p = CXmlParser(); p:Parse('<a><b/></a>', TIXML_ENCODING_UTF8); keep[#keep + 1] = p; return p:GetRootNode()",
      dead = "local p = CXmlParser:new(); p:Parse('<a><b/></a>', TIXML_ENCODING_UTF8); local n = p:GetRootNode(); p:delete(); return n" },
    { name = "TiXmlElement", base = "TiXmlNode", standard = true, functions = list("Attribute", "SetAttribute"),
      live = "return TiXmlElement:new('a')", dead = "local o = TiXmlElement:new('a'); o:delete(); return o" },
    { name = "CXmlParser", base = false, standard = true,
      functions = list("LoadXmlFile", "Parse", "UnLoad", "SaveFile", "GetRootNode", "GetNodeByProp",
          "GetNodeTextByName", "getNodeText", "createDoc", "addChild", "addChildNode"),
      live = made("CXmlParser"), dead = deleted("CXmlParser") },
    { name = "XLabel", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "SetWindowText", "GetWindowText", "SetWindowPos", LABEL_TEXT,
          "GetContentSize", "setString", "setFontFile", "setTTFanchor", "setMaxToScale", "getLabelTTF",
          "getTexture", "setTexture"),
      captions = CAPTIONS, live = made("XLabel"), dead = deleted("XLabel") },
    { name = "XLabelEx", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "getFontName", "setFontName", "getFontSize", "setFontSize", "setFontColor",
          "getFontColor", "setString", "getString", "setFontFile", "setMaxWidth", "parserString",
          "parserString2", "setRowSpace", "getProperty", "setFixedFontSize"),
      captions = { "setString", "parserString", "parserString2" },
      live = made("XLabelEx"), dead = deleted("XLabelEx") },
    { name = "XStaticBitmap", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "OnActivate", "setImage", "setAnchorPoint", "getSprite",
          "setMiddleXY", "setLeft"),
      live = made("XStaticBitmap"), dead = deleted("XStaticBitmap") },
    { name = "XProgressbar", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "SetWindowText", "GetWindowText", "SetWindowPos",
          LABEL_TEXT, "GetContentSize", "setString", "setFontFile", "setTTFanchor", "SetBitmapUp",
          "SetCurValue", "SetMaxValue", "GetCurValue", "GetMaxValue", "HideText"),
      captions = CAPTIONS, live = made("XProgressbar"), dead = deleted("XProgressbar") },
    { name = "XGrade", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "SetGrade", "GetGrade", "SetMaxGrade", "Renovate", "Remove"),
      live = made("XGrade"), dead = deleted("XGrade") },
    { name = "XContainer", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "isInternal"), live = made("XContainer"), dead = deleted("XContainer") },
    { name = "XRadios", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "SetWindowText", "GetWindowText", "SetWindowPos",
          "OnTouchBegan", "OnTouchMove", "OnTouchEnded", "SetButtonState", "GetButtonState",
          "SetBitmapUnSelect", "SetBitmapSelect", "SetDirection", "SetRadioNum", "SetDistance",
          "SetChoseState", "SetInDis", "SetInDisY", "SetText", "GetText", "GetRadioNum", "GetIsSelected",
          "GetFontName", "SetFontName", "GetFontSize", "SetFontSize", "SetFontColor", "setSelectColor",
          "setUnSelectColor", "getSelectedSpr", "getUnselectedSpr", "getLabelTTF", "removeOfItem",
          "GetFontColor"),
      live = made("XRadios"), dead = deleted("XRadios") },
    { name = "CSocketManager", base = "ISocketManager", standard = true,
      functions = list("Create", "Connect", "SendData", "update", "Close", "IsConnect", "SetClientSocketSink",
          "OnRecv"),
      live = made("CSocketManager"), dead = deleted("CSocketManager") },
    { name = "ISocketManager", base = "Ref", standard = false,
      functions = list("Create", "Connect", "SendData", "Close", "IsConnect"),
      live = "return g_GlobalClient:GetSocketManager()" },
    { name = "CDataArchive", base = "IArchive", standard = true,
      functions = list("Init", "Write", "Read", "GetBuffer", "Seek", "SeekTo", "GetBufferOffset",
          "GetLeftBufferLen", "getByte", "getTowByte", "getInt", "getLong", "getString", "getFloat",
          "getDouble", "Byte2Int", "writeBuffer", "writeString", "writeFloat", "writeLong", "writeDouble",
          "sendData", "getDataBuffer", "setSocketManager", "disPlay", "isBigEdian", "setEmpty", "isEmpty",
          "copy", "deleteData"),
      live = "return CDataArchive(64)", dead = deleted("CDataArchive") },
    { name = "CAnimateParser", base = "Node", standard = true, statics = { "create" },
      functions = list("create", "parseFile", "getAnimation", "setAnimation", "getSpriteByPath", "play", "stop",
          "setReverse", "setLoop", "setCellSpeed", "setCurCell", "getCurCell", "getMaxCellNum",
          "getDelayTiem", "playWithdAction", "getAction", "getActionState", "copyAnimate", "setZorder",
          "setColor"),
      live = made("CAnimateParser"), dead = deleted("CAnimateParser") },
    { name = "CAnimateCell", base = "Node", standard = true, statics = { "create" },
      functions = list("create", "setIndex", "getIndex", "setDelay", "getDelay"),
      live = made("CAnimateCell"), dead = deleted("CAnimateCell") },
    { name = "CAnimation", base = "Node", standard = true, statics = { "create" },
      functions = list("create", "setName", "getName", "setLoop", "getLoop", "setCurrCell", "getCurrCell",
          "play", "stop", "slowMotion", "stopSlowMotion", "update", "reverse", "setRemoveAll"),
      live = made("CAnimation"), dead = deleted("CAnimation") },
    { name = "FileData", base = false, standard = true, statics = { "create" },
      functions = list("create", "setBufFromFile", "readByte", "readWord", "readInt"),
      variables = { m_Buf = "rw" },
      live = made("FileData"), dead = deleted("FileData") },
    { name = "SGameParameter", base = false, standard = false, functions = {},
      variables = { szServerIP = "rw", versionUrl = "rw", resUrl = "rw", versionApkUrl = "rw", apkUrl = "rw",
          loginIp = "rw", resDir = "rw", loginPort = "rw", dwServerPort = "rw", dwReConnectTimes = "rw",
          dwReConnectInterval = "rw", dwDesktopWidth = "rw", dwDesktopHeight = "rw" },
      live = "return g_GlobalClient:getParameter()" },
    { name = "UCWorld", base = "Layer", standard = true, statics = { "scene" },
      functions = list("scene", "menuSdkInit", "menuSdkLogin", "exitSDK", "destoryFloat", "showFloatButton",
          "pay", "loginOut", "initSDK", "login", "logout", "doPay", "getSessionId", "createFloatButton",
          "destroyFloatButton", "notifyZone", "destroy", "getDefinedInfo", "setDefinedInfo",
          "enforceUpadte", "quit", "openWeb"),
      live = made("UCWorld"), dead = deleted("UCWorld") },

    { name = "Selection", base = false, standard = false, functions = {},
      variables = { iStartIndex = "rw", iEndIndex = "rw" },
      live = "keep.selectionOwner = XEdit(); return keep.selectionOwner:GetSelection()" },
    { name = "XEdit", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", "SetWindowText", "GetWindowText", "SetWindowPos",
          "IsTransparent", "OnActivate", WINDOW_TOUCH, "SetPassword", "IsPassword", "SetReadOnly",
          "IsReadOnly", "SetDigitOnly", "IsDigitOnly", "SetDrawBeam", "IsDrawBeam", "SetMultiLine",
          "IsMultiLine", "SetAutoWrap", "IsAutoWrap", "SetCaretPos", "GetCaretPos", "SetMaxLen",
          "GetMaxLen", "SetMargin", "GetMargin", "SetPasswordChar", "GetPasswordChar", "GetSelection",
          "SetSelection", "ClearSelection", "DeleteSelectedText", "IsValidSelection", LABEL_TEXT,
          "hidePassword", "getString", "setString", "getContentWidth", "onClickTrackNode",
          "onTextFieldAttachWithIME", "onTextFieldDetachWithIME", "onTextFieldInsertText",
          "onTextFieldDeleteBackward", "onDraw"),
      captions = CAPTIONS, live = made("XEdit"), dead = deleted("XEdit") },
    { name = "XSuperScrollView", base = "XWindow", standard = true, statics = { "create", "viewWithViewSize" },
      functions = list("create", VIEW_COMMON, "setScrollValue", WINDOW_TOUCH, "FindWindowByID",
          "scrollWithSpeed", "nextCell", "backCell", "isInViewSize", "gotoTop", "gotoBottom", VIEW_HOOKS),
      live = made("XSuperScrollView"), dead = deleted("XSuperScrollView") },
    { name = "XSuperScrollViewDelegate", base = false, standard = false,
      functions = list("delete", "scrollViewDidScroll", "scrollViewDidZoom") },
    { name = "XPage", base = "XWindow", standard = true, statics = { "create", "viewWithViewSize" },
      functions = list("create", VIEW_COMMON, WINDOW_TOUCH, "FindWindowByID", "nextPage", "backPage",
          "getCurrPage", "getMaxPage", "hidePagePoint", "isInViewSize", "gotoPage", VIEW_HOOKS),
      live = made("XPage"), dead = deleted("XPage") },
    { name = "XPageDelegate", base = false, standard = false,
      functions = list("delete", "scrollViewDidScroll", "scrollViewDidZoom") },
    { name = "XBox", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", WINDOW_TOUCH, "NoSelected", "SetSelectedPic", "GetSelectedPic",
          "SetContextPic", "GetContextPic", "SetCoverPic", "GetCoverPic", "setTouchDelay", "getTouchDelay",
          "setString", "getString", "setWindow", "getWindow", "setSelected", "getSelected", "getLabel",
          "setFontContent", "setFontContentX", "removeContextPic", "setBackPic", "removeSelectedPic"),
      live = made("XBox"), dead = deleted("XBox") },
    { name = "XViewBoxs", base = "XWindow", standard = true, statics = { "create" },
      functions = list("create", "GetWindowType", WINDOW_TOUCH, "addBox", "getSelected", "shut", "isclick",
          "getBox", "setDragSpr", "changeTowBox", "setSelectBox", "setTouchDelay", "getTouchDelay",
          "containsPoint", "setColBoxMaxNum", "setRowBoxMaxNum", "setDistanceX", "setDistanceY",
          "setBoxWidth", "setBoxHeight", "createBoxWithNum", "removeBox", "updateViewSize",
          "setBoxPositionByColNum", "setMultChose", "getMultChose", "setBorder", "setBoxSelectOrder"),
      live = made("XViewBoxs"), dead = deleted("XViewBoxs") },
    { name = "HTTPRequest", base = "Ref", standard = false, statics = { "createWithUrlLua" },
      functions = list("createWithUrlLua", "setRequestUrl", "addRequestHeader", "addPOSTValue", "setPOSTData",
          "setAcceptEncoding", "setTimeout", "start", "cancel", "getState", "getResponseStatusCode",
          "getResponseString", "getResponseDataLua", "getResponseDataLength", "saveResponseData",
          "getErrorCode", "getErrorMessage"),
      live = "return HTTPRequest:createWithUrlLua(function() end, 'http://127.0.0.1:9/', kHTTPRequestMethodGET)",
      -- Autoreleased: the runner drains the pool after making it.
      dead = "return HTTPRequest:createWithUrlLua(function() end, 'http://127.0.0.1:9/', kHTTPRequestMethodGET)" },
    { name = "CMyTalkingData", base = false, standard = "nodelete",
      functions = list("setAccount", "setAccountName", "setAccountType", "setLevel", "setGender", "setAge",
          "setGameServer", "onChargeRequest", "onChargeSuccess", "onReward", "onPurchase", "onUse",
          "onBegin", "onCompleted", "onFailed", "onEvent"),
      constants = { kAccountAnonymous = 0, kAccountRegistered = 1, kAccountSianWeibo = 2, kAccountQQ = 3,
          kAccountTencentWeibo = 4, kAccountND91 = 5, kAccountType1 = 11, kAccountType2 = 12,
          kAccountType3 = 13, kAccountType4 = 14, kAccountType5 = 15, kAccountType6 = 16, kAccountType7 = 17,
          kAccountType8 = 18, kAccountType9 = 19, kAccountType10 = 20, kGenderUnknown = 0, kGenderMale = 1,
          kGenderFemale = 2 },
      live = made("CMyTalkingData") },
}

-- Calls whose text arguments have a stated meaning for nil, and, beside them, nil where it has
-- none. `code` runs with `fresh()` (a new idle request) and `keep.parser` (a parser holding
-- <r><s id='806'/></r>) at hand. Each row expects one of: `returns` (tostring of the one result,
-- "nothing" for no result), `size` ({ width, height }) or `raises` (the start of the error text).
A.nilTexts = {
    { code = "g_GlobalClient:GetFontSize('abc', nil, 20)", size = { 0, 0 } },
    { code = "g_GlobalClient:GetFontSize(nil, 'Arial', 20)", size = { 0, 0 } },
    { code = "g_GlobalClient:GetFontSize(nil, nil, 20)", size = { 0, 0 } },
    { code = "g_GlobalClient:GetSprite(nil)", returns = "nil" },
    { code = "g_WndSysHelper:GetSprite(nil)", returns = "nil" },
    { code = "keep.parser:GetNodeByProp('id', nil)", returns = "nil" },
    { code = "keep.parser:GetNodeByProp(nil, '806')", returns = "nil" },
    { code = "HTTPRequest:createWithUrlLua(function() end, nil, kHTTPRequestMethodGET)",
      raises = "HTTPRequest::initWithUrl() - invalid url" },
    { code = "fresh():setRequestUrl(nil)", raises = "HTTPRequest::setRequestUrl() - invalid url" },
    { code = "fresh():addRequestHeader(nil)", raises = "HTTPRequest::addRequestHeader() - invalid header" },
    { code = "fresh():addPOSTValue(nil, 'v')", raises = "HTTPRequest::addPOSTValue() - invalid key" },
    { code = "fresh():addPOSTValue('k', nil)", returns = "nothing" },
    { code = "fresh():setPOSTData(nil)", raises = "HTTPRequest::setPOSTData() - invalid post data" },
    -- A nil or absent caption or font name is ignored: kept(object, setter, getter, text, absent)
    -- sets the real text, then nil (or nothing), and reads back.
    { code = "kept(XWindow(), 'SetWindowText', 'GetWindowText', 'caption')", returns = "caption" },
    { code = "kept(XWindow(), 'SetWindowText', 'GetWindowText', 'caption', true)", returns = "caption" },
    { code = "kept(XMainWnd:create(), 'SetWindowText', 'GetWindowText', 'screen')", returns = "screen" },
    { code = "kept(XLabel(), 'SetWindowText', 'GetWindowText', 'label')", returns = "label" },
    { code = "kept(XProgressbar(), 'SetWindowText', 'GetWindowText', '50%')", returns = "50%" },
    { code = "kept(XEdit(), 'SetWindowText', 'GetWindowText', 'name')", returns = "name" },
    { code = "kept(XEdit(), 'SetWindowText', 'GetWindowText', 12)", returns = "12" },
    { code = "XRadios():SetWindowText(nil)", returns = "nothing" },
    { code = "kept(XLabel(), 'SetFontName', 'GetFontName', 'Arial')", returns = "Arial" },
    { code = "kept(XLabelEx(), 'setFontName', 'getFontName', 'Arial')", returns = "Arial" },
    { code = "kept(XEdit(), 'SetFontName', 'GetFontName', 'Arial', true)", returns = "Arial" },
    -- The same calls with real texts still work.
    { code = "tolua.type(keep.parser:GetNodeByProp('id', '806'))", returns = "TiXmlElement" },
    { code = "g_GlobalClient:GetFontSize('abc', 'Arial', 0)", size = { 0, 0 } },
    -- A value that is neither text nor nil stays the argument error.
    { code = "g_GlobalClient:GetSprite({})", raises = "error in function 'GetSprite'." },
    { code = "g_GlobalClient:GetFontSize('abc', true, 20)", raises = "error in function 'GetFontSize'." },
    { code = "fresh():addPOSTValue('k', {})", raises = "error in function 'addPOSTValue'." },
    { code = "keep.parser:GetNodeByProp('id', print)", raises = "error in function 'GetNodeByProp'." },
    { code = "XWindow():SetWindowText({})", raises = "error in function 'SetWindowText'." },
    { code = "XLabel():SetWindowText(true)", raises = "error in function 'SetWindowText'." },
    { code = "XRadios():SetWindowText(print)", raises = "error in function 'SetWindowText'." },
    { code = "XLabel():SetFontName({})", raises = "error in function 'SetFontName'." },
    { code = "XLabelEx():setFontName(false)", raises = "error in function 'setFontName'." },
    { code = "XEdit():SetFontName({})", raises = "error in function 'SetFontName'." },
    -- Where no meaning is stated, nil stays the argument error.
    { code = "g_GlobalClient:FloatMsg(1, nil, 0)", raises = "error in function 'FloatMsg'." },
    { code = "fresh():saveResponseData(nil)", raises = "error in function 'saveResponseData'." },
    { code = "keep.parser:GetNodeTextByName(nil)", raises = "error in function 'GetNodeTextByName'." },
    { code = "XButton():setFontName(nil)", raises = "error in function 'setFontName'." },
    { code = "XProgressbar():SetFontName(nil)", raises = "error in function 'SetFontName'." },
    { code = "XStaticBitmap():setImage(nil)", raises = "error in function 'setImage'." },
    { code = "XRadios():SetText(nil, 0)", raises = "error in function 'SetText'." },
    { code = "CAnimateParser:create():setAnimation(nil)", raises = "error in function 'setAnimation'." },
}

-- Type names the binding knows without class tables of their own (stcContent may have an empty one).
A.typenames = { "IArchive", "IClientSocketSink", "IGlobalClient", "XGeneralWindow", "TiXmlBase", "LPCSTR",
    "vector<string>", "stcContent" }
-- Native scalar types crossing as typed objects.
A.scalars = { "BOOL", "DWORD", "UINT", "WPARAM", "LPARAM" }

A.globals = { g_GlobalClient = "CGlobalClient", g_WndSysHelper = "CWndSysHelper", g_dataArchive = "CDataArchive",
    g_myTalkingData = "CMyTalkingData" }

A.constants = {
    XWT_ENABLED = 1, XWT_MODAL = 2, XWT_MASK = 4, XWT_MOVABLE = 8, XWT_ACTIVE = 16,
    WT_UNKNOW = -1, WT_DESKTOP = 0, WT_MAINWND = 1, WT_WINDOW = 2, WT_CONTROL = 3, WT_BUTTON = 4,
    WT_STATEBUTTON = 5, WT_EDIT = 6, WT_SLIDER = 7, WT_LABEL = 8, WT_CHECKBOX = 9, WT_LISTBOX = 10,
    WT_PROGRESSBAR = 11, WT_RADIO = 12, WT_SCROLLBAR = 13, WT_STATICBITMAP = 14, WT_TOOLTIP = 15,
    WT_LINKTEXT = 16, WT_ITEMCONTAINER = 17, WT_ANIMATE = 18, WT_CHAT = 19, WT_BUTTONICON = 20,
    en_ButtonState_Normal = 0, en_ButtonState_Down = 1, en_ButtonState_Up = 2,
    en_Desktop_StateWaiting = 0, en_Desktop_StateTrackingTouch = 1,
    TIXML_SUCCESS = 0, TIXML_NO_ATTRIBUTE = 1, TIXML_WRONG_TYPE = 2,
    TIXML_ENCODING_UNKNOWN = 0, TIXML_ENCODING_UTF8 = 1, TIXML_ENCODING_LEGACY = 2,
    MAX_RADIOS_NUM = 10, en_ButtonState_Select = 0, en_ButtonState_UnSelect = 1,
    en_SuperScrollview_Direction_H = 0, en_SuperScrollview_Direction_V = 1, en_SuperScrollview_Direction_Both = 2,
    en_Page_Direction_H = 0, en_Page_Direction_V = 1, en_Page_Direction_Both = 2,
    kHTTPRequestMethodGET = 0, kHTTPRequestMethodPOST = 1,
    kHTTPRequestAcceptEncodingIdentity = 0, kHTTPRequestAcceptEncodingGzip = 1,
    kHTTPRequestAcceptEncodingDeflate = 2,
    kHTTPRequestStateIdle = 0, kHTTPRequestStateInProgress = 1, kHTTPRequestStateCompleted = 2,
    kHTTPRequestStateCancelled = 3, kHTTPRequestStateCleared = 4,
}

return A
