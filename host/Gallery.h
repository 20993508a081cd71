// --gallery: pictures of every screen of a layout file, drawn headless by the library itself (no
// Java VM is needed), into --out DIR with an index.html.
#pragma once

class HostOptions;

// Loads the library and runs its gallery; the exit status (0 when every screen was pictured).
int runGallery(const HostOptions& options);
