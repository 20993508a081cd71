// Names of the client's folders.
#pragma once

// The folder of the writable path that the downloaded archive fills: its resources and scripts
// come before the package's own along the search paths.
constexpr const char kAssetsFolder[] = "assets";
