// Translation unit of the precompiled-header library.
