// Layout builders of the window system's own elements (UiElementBuilders.cpp); the element table
// (LayoutElementTable.cpp) lists them.
#pragma once

struct LayoutBuildContext;
namespace engine {
class Node;
}

engine::Node* buildButtonElement(LayoutBuildContext& ctx);
engine::Node* buildLabelElement(LayoutBuildContext& ctx);
engine::Node* buildLabelExElement(LayoutBuildContext& ctx);
engine::Node* buildEditElement(LayoutBuildContext& ctx);
engine::Node* buildStaticBitmapElement(LayoutBuildContext& ctx);
engine::Node* buildColorLabelElement(LayoutBuildContext& ctx);
engine::Node* buildContainerElement(LayoutBuildContext& ctx);
