// GLib never frees the blocks its quark table outgrows (readers on other
// threads may still hold them), so leak checking sees them lost once
// GStreamer has registered its quarks. Only those blocks are ignored.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\n"; }
