// The containers' layout elements (progressbar, wradios, superscrollview, page, viewboxs).
#pragma once

// Adds them to the layout element table; start-up calls it before any screen is built.
void registerContainerElements();
