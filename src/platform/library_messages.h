#pragma once

// The libraries Lumisto uses print their own warnings on standard error
// (GLib and GStreamer, Qt's image readers; libxml2 is handled by the XML
// service): a damaged picture or stream would fill a terminal with them and
// bury a command's own one-line error. From this call on they go to the
// diagnostic log instead. Fatal messages keep their usual way. Called once,
// first thing in main.
void routeLibraryMessagesToLog();
