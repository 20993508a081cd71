// --preview-anim: plays one animation of an animation file through the library's previewer, in a
// window (closed with the window or Escape) or headless into PNG files. No JVM is started.
#pragma once

class HostOptions;

// Returns the process exit status.
int runAnimPreview(const HostOptions& options);
