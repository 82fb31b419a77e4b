@echo off
rem slide_right_down.bat: the host starts this file in its folder, beside JWC_TEMP.TXT.
rem It starts move_selection.exe of this folder with its arguments: every selected entity
rem moves 100 mm to the right and 50 mm down. The numbers are DX and DY; change them here.
rem The program finds JWC_TEMP.TXT beside itself, whatever the working folder is.
"%~dp0move_selection.exe" 100 -50
