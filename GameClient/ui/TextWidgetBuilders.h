// Layout builders of the text widgets: `labelex` (XLabelEx) and `edit` (XEdit).
#pragma once

struct LayoutBuildContext;
namespace engine {
class Node;
}

engine::Node* buildLabelExElement(LayoutBuildContext& ctx);
engine::Node* buildEditElement(LayoutBuildContext& ctx);
