@echo off
rem put_on_layer_3A.bat: the host starts this file in its folder, beside JWC_TEMP.TXT.
rem tovrek-cli.exe of this folder carries out the calls of put_on_layer.json on what the
rem host sent and writes the answer into JWC_TEMP.TXT: every selected entity onto layer
rem group 3, layer A (10), everything else as it was. Change the calls in the JSON file,
rem or let a program of any language write them (see the README of this folder's parent).
cd /d "%~dp0"
tovrek-cli.exe answer JWC_TEMP.TXT put_on_layer.json
