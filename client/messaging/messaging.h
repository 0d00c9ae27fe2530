#pragma once

class PageHost;

// Where the program reaches the mail and request windows and the update.

// The sign-in's steps that lead here: the automatic update and the web
// request form of an unregistered workstation; its other steps are kept.
void installMessagingAtSignIn();

// "Mail Gönder" and "Şifre Değiştirme İsteği" of the host's general menu.
void installMessaging(PageHost &host);
