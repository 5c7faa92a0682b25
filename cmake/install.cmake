# Installation of the self-contained game folder; filled by the packaging work.
