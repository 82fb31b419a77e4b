@echo off
rem frame_10mm.bat: the host starts this file in its folder, beside JWC_TEMP.TXT.
rem tovrek-cli.exe of this folder hands what the host sent to frame_selection.py as JSON,
rem the script answers with calls, and tovrek-cli.exe writes them into JWC_TEMP.TXT: a
rem rectangle 10 mm outside the selection range. The number is the margin; change it here.
rem "py -3" is the launcher of an installed Python; a Python unpacked into this folder is
rem "%~dp0python\python.exe" instead.
cd /d "%~dp0"
tovrek-cli.exe dump --compact JWC_TEMP.TXT | py -3 frame_selection.py 10 | tovrek-cli.exe answer JWC_TEMP.TXT -
