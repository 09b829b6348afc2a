// The wx headers the editor's sources use, compiled once per target.
#pragma once
#include <wx/wx.h>
#include <wx/glcanvas.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
