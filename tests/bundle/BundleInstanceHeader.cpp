// Compiled into the bundle instance's test: its header reaches every user of the bundle manager,
// so it must not bring libarchive along.
#include "bundle/BundleInstance.h"

#ifdef ARCHIVE_H_INCLUDED
#error "bundle/BundleInstance.h includes libarchive"
#endif
